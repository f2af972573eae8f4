/*
 * Pictures the category page, then the article feed, its first article, the comment composer and
 * the article's source page. One WalkPictures is shared by walkDiscover and pictureSourcePage, so
 * both add to the same list of written files. Screens are left by popping to a stack depth worked
 * out beforehand, which gives the next step a known starting point. Without the category page the
 * walk ends with an empty list; later failures skip only the pictures that depend on them.
 */
#include "DiscoverWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "articles/ArticleMainController.h"
#include "articles/ArticleMainView.h"
#include "articles/CommentVC.h"
#include "articles/DisWebViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/DiscoverView.h"
#include "feeds/SortView.h"
#include "store/ArticleModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/services/WebView.h"
#include "kit/ui/NavigationController.h"

#include <memory>

namespace headless {

namespace {

// Returns null until the feed has a view, a first page and an article in that page, checked in
// this order so front() is not called on an empty list. That lets walkDiscover poll it while the
// feed loads.
std::shared_ptr<ArticleModel> firstArticle(const ArticleMainController& feed) {
    auto main = feed.articleMainView();
    if (!main || main->pages().empty() || main->pages().front()->dataSource().empty()) {
        return nullptr;
    }
    return main->pages().front()->dataSource().front();
}

// The article page's "阅读原文" button opens the source page in the app's plain web screen. Here the
// page's script does not run, so the walk hands the app what the button sends.
void pictureSourcePage(Host& host, WalkPictures& pictures) {
    auto article = expectScreen<DiscoverInfoVC>(host, "article detail: back on the article");
    if (!article || !stepDone(host, article->webView() != nullptr, "article detail: no page shows")) {
        return;
    }
    auto depth = stackDepth();
    kit::Value link{{"type", "goAbsPage"}, {"site", article->webView()->resolveURL("/articles/source.html")}};
    // The link travels as serialized text under "data", not as a nested value.
    article->webView()->postMessageFromPage(kit::Value{{"data", kit::serializeValue(link)}});
    host.settleScreen(TransitionSeconds);
    if (auto page = expectScreen<DisWebViewController>(host, "article detail: the source page")) {
        host.waitAsTimePasses([&] { return page->webView() && !page->webView()->isLoading(); });
        pictures.take("article_source_page");
    }
    popTo(host, depth);
}

} // namespace

std::vector<std::filesystem::path> walkDiscover(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    auto categories = std::dynamic_pointer_cast<SortView>(showRootPage(host, SortPage));
    if (!stepDone(host, categories != nullptr, "the category page did not show")) {
        return {};
    }
    host.waitFor([&] { return !categories->channelArray().empty(); });
    pictures.take("sort_page");

    // The article feed as the home page's welfare footer opens it, and its first article.
    auto root = stackDepth();
    auto feed = std::make_shared<ArticleMainController>();
    feed->setTitleString("福利");
    AppDelegate::current()->nav()->pushViewController(feed, false);
    host.waitFor([&] { return firstArticle(*feed) != nullptr; });
    pictures.take("articles_feed");
    auto article = firstArticle(*feed);
    // With root at 1, the feed stands at 2 and an opened article at 3, so only a depth above root
    // + 1 shows that the tap opened a screen.
    if (article && tapShown(host, article->article_title) && stackDepth() > root + 1) {
        pictures.take("article_detail");
        // The bar's pen opens the comment composer for the logged-in user.
        if (stepDone(host, host.tap(host.waitToShow([&] { return host.findTag(DiscoverInfoVC::WriteCommentTag); })),
                     "article detail: the write-comment button took no tap") &&
            expectScreen<CommentVC>(host, "article detail: the comment composer")) {
            pictures.take("article_comment_composer");
        }
        // Drops the composer if it opened and keeps the article, which pictureSourcePage expects
        // on top.
        popTo(host, root + 2);
        pictureSourcePage(host, pictures);
    }
    popTo(host, root);
    return pictures.written();
}

} // namespace headless
