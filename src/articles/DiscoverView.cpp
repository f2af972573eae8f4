#include "DiscoverView.h"

#include "DiscoverInfoVC.h"

#include "AppDelegate.h"
#include "store/ArticleModel.h"

#include "kit/ui/NavigationController.h"

std::shared_ptr<DiscoverView> DiscoverView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<DiscoverView>(frame);
}

DiscoverView::DiscoverView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
}

void DiscoverView::reloadTableList() {}

void DiscoverView::gotoArticleInfo(const std::shared_ptr<ArticleModel>& article, bool isLoop) {
    auto app = AppDelegate::current();
    if (!article || article->article_id == "0" || !app || !app->nav()) {
        return;
    }
    article->article_url = DiscoverInfoVC::articleDetailURL();
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setArticleChannel(1);
    page->setIsLoop(isLoop);
    page->setArtModel(article);
    app->nav()->pushViewController(page, true);
}
