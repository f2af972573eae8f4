#include "ArticleMainView.h"

std::shared_ptr<ArticleMainView> ArticleMainView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<ArticleMainView>(frame);
}

ArticleMainView::ArticleMainView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
    setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
}
