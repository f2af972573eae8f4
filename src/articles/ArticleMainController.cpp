/*
 * Hosts a single article feed view sized to the screen, created when the screen's view loads, and
 * passes the opener's title on to the base controller.
 */
#include "ArticleMainController.h"

#include "ArticleMainView.h"

void ArticleMainController::setTitleString(std::string title) {
    m_titleString = std::move(title);
    setTitle(m_titleString);
}

void ArticleMainController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_articleMainView = ArticleMainView::initWithFrame(view()->bounds());
    view()->addSubview(m_articleMainView);
}
