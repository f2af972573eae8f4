/*
 * Fills a table with the articles of one channel and keeps the table, the cache on disk and the
 * paging object m_pages in step. A pull on the header or footer, or a scroll near the end, starts
 * a request; when m_pages reports that it has finished, listChanged archives the list, reloads the
 * table and ends both pull views. A tapped row goes through readArticle to gotoArticleInfo. Banner
 * entries come from a separate request into m_scrollArray, which the table methods do not read.
 * Build instances with initWithFrame, since the constructor alone makes no table.
 */
#include "DiscoverView.h"

#include "ArticleRowRules.h"
#include "DiscoverInfoVC.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMHTTPRequest.h"
#include "store/ArchivedLists.h"
#include "store/ArticleModel.h"
#include "store/MMDBManager.h"
#include "store/StorePaths.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

using namespace kit::ui;

namespace {

constexpr int64_t BannerTag = 10001;
constexpr double GrowFrom = 0.8;
constexpr double GrowDuration = 0.4;
// Scrolling this many points between two scroll events fades a growing row out completely.
constexpr double FadingSpeed = 200;

// A channel whose archive yields no list starts with an empty one, so callers need no special
// case.
DiscoverView::Articles cachedArticles(int64_t channelId) {
    return readArchivedList<ArticleModel>(DiscoverView::cacheFile(channelId)).value_or(DiscoverView::Articles{});
}

} // namespace

// createUI and observeNotifications need shared and weak pointers to this view, which exist only
// once make_shared has returned, so they cannot run in the constructor.
std::shared_ptr<DiscoverView> DiscoverView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<DiscoverView>(frame);
    view->createUI();
    view->observeNotifications();
    return view;
}

DiscoverView::DiscoverView(const Rect& frame) : View(frame) {
    m_pages = ArticlePages::create(ArticlePages::Refresh);
    m_pages->setIsFirst(true);
    m_pages->setDataSource(cachedArticles(0));
}

// Either pull view is null if createUI never ran. The delegate is cleared before free so that
// neither view calls back into a half-destroyed object.
DiscoverView::~DiscoverView() {
    for (DreloBaseView* pull :
         {static_cast<DreloBaseView*>(m_headerView.get()), static_cast<DreloBaseView*>(m_footerView.get())}) {
        if (pull) {
            pull->setDelegate({});
            pull->free();
        }
    }
}

std::filesystem::path DiscoverView::cacheFile(int64_t channelId) {
    std::string name = CacheFileName;
    // Channel 7 gives "ArticlesCacheData_7", while channel 0 adds no suffix.
    if (channelId != 0) {
        name += "_" + std::to_string(channelId);
    }
    return storeLibraryPath() / name;
}

void DiscoverView::createUI() {
    m_tableView = std::make_shared<TableView>(Rect{0, 0, bounds().width(), bounds().height()}, TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setScrollsToTop(true);
    auto self = sharedSelf<DiscoverView>();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    addSubview(m_tableView);
    // The table must exist before this point: both pull views attach to it, and
    // initColorWithStatus dereferences it in night mode.
    m_headerView = DreloHeaderView::initWithScrollView(m_tableView);
    m_headerView->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
    m_footerView = DreloFooterView::initWithScrollView(m_tableView);
    m_footerView->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
    initColorWithStatus(Utils::getNightModeStatus());

    auto weak = weakSelf<DiscoverView>();
    // The view owns m_pages, which keeps this callback, so a strong capture would form a cycle and
    // neither object would be released.
    m_pages->setFinished([weak] {
        if (auto view = weak.lock()) {
            view->listChanged();
        }
    });
}

void DiscoverView::observeNotifications() {
    auto weak = weakSelf<DiscoverView>();
    auto& center = kit::AppContext::current().notifications();
    m_addCommentObserver = center.addObserver("AddComment", [weak](const kit::Notification& notification) {
        auto view = weak.lock();
        auto article = notification.objectAs<std::shared_ptr<ArticleModel>>();
        // Two null checks are needed: the first covers a notification without an article object,
        // the second an empty shared pointer inside it.
        if (view && article && *article) {
            view->reGetDataWithAddComment(*article);
        }
    });
    m_nightModeObserver = center.addObserver("nightMode", [weak](const kit::Notification& notification) {
        if (auto view = weak.lock()) {
            view->initColorWithStatus(notification.boolObject());
        }
    });
}

void DiscoverView::initColorWithStatus(bool night) {
    if (night) {
        m_tableView->setBackgroundColor(Color::fromRGB(32, 32, 32));
        setBackgroundColor(Color::fromRGB(43, 43, 43));
    } else {
        setBackgroundColor(Color::fromRGB(239, 239, 244));
    }
}

void DiscoverView::setChannel_id(int64_t channelId) {
    if (channelId == m_pages->channel_id()) {
        return;
    }
    m_pages->setChannel_id(channelId);
    // The cache of the new channel replaces the list only while isFirst still holds; after that
    // the current rows stay until a reply brings others. The reload must follow at once, because
    // cellForRow indexes the new list without a range check.
    if (m_pages->isFirst() && m_tableView) {
        m_pages->setDataSource(cachedArticles(channelId));
        m_tableView->reloadData();
    }
}

void DiscoverView::reloadTableList() {
    m_pages->getRewardList();
}

void DiscoverView::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_headerView.get()) {
        // The banner and list requests run independently, and only the list's completion ends the
        // pull animation.
        getLoopPictureList();
        m_pages->refresh();
    } else if (&refreshView == m_footerView.get()) {
        m_pages->autoRequestGoods();
    }
}

// Completion step for refresh and load-more alike. It does not know which pull view started the
// request, so it ends both. Growing is switched on again so that the next rows can animate even if
// the user had been scrolling back up.
void DiscoverView::listChanged() {
    keyedArchiverInteArray();
    m_tableView->reloadData();
    m_growRows = true;
    recoverRefreshState();
}

// Overwrites the file of the current channel with the whole list, so the channel must already be
// set when this runs.
void DiscoverView::keyedArchiverInteArray() {
    writeArchivedList(m_pages->dataSource(), cacheFile(m_pages->channel_id()));
}

void DiscoverView::recoverRefreshState() {
    m_headerView->endRefreshing();
    m_footerView->endRefreshing();
}

void DiscoverView::getLoopPictureList() {
    auto form = MMHTTPRequest::pathForm({{"type", "1"}});
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + BannerPath, form, {});
    request->setTag(BannerTag);
    auto weak = weakSelf<DiscoverView>();
    // A failed banner leaves the list's page alone: only the list's own requests step it back.
    m_bannerRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        auto view = weak.lock();
        // A transport failure keeps the banners already held; with other outcomes the reply's data
        // goes to handleLoopPictureList, which replaces them.
        if (view && reply.outcome != MMReplyOutcome::TransportFailure) {
            view->handleLoopPictureList(reply.data());
        }
    });
}

void DiscoverView::handleLoopPictureList(const kit::Value& data) {
    // Clearing comes before the shape check, so a reply whose data is not an array leaves no
    // banners instead of the old ones.
    m_scrollArray.clear();
    if (!data.is_array()) {
        return;
    }
    for (const auto& entry : data) {
        // Entries that are not objects are skipped before a field is read, and of the rest only
        // those with type 1 are kept.
        if (!entry.is_object() || kit::readInteger(entry, "type") != 1) {
            continue;
        }
        auto banner = std::make_shared<ArticleModel>();
        banner->image_url = kit::readText(entry, "image_url");
        banner->article_id = kit::readText(entry, "article_id");
        banner->article_title = kit::readText(entry, "article_title");
        // The banner's own id is kept apart from article_id: addLoopPictureReadNum posts loop_id,
        // while the article page is opened by article_id.
        banner->loop_id = kit::readText(entry, "id");
        banner->collection_status = false;
        m_scrollArray.push_back(std::move(banner));
    }
}

// No completion handler is attached, so a failed post goes unnoticed and the article opens
// regardless.
void DiscoverView::addLoopPictureReadNum(const std::shared_ptr<ArticleModel>& entry) {
    auto request = MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + BannerReadPath,
                                                            {{"id", entry->loop_id}}, {});
    request->setTag(10002);
    request->startRequest();
}

// The posted article serves only for its id. Nothing is copied from it into the list; if an entry
// with that id is listed, the list is archived and redrawn as it stands.
void DiscoverView::reGetDataWithAddComment(const std::shared_ptr<ArticleModel>& article) {
    const Articles& shown = m_pages->dataSource();
    bool listed = std::any_of(shown.begin(), shown.end(),
                              [&](const auto& entry) { return entry->article_id == article->article_id; });
    if (listed) {
        keyedArchiverInteArray();
        m_tableView->reloadData();
    }
}

void DiscoverView::gotoArticleInfo(const std::shared_ptr<ArticleModel>& article, bool isLoop) {
    // These checks come first so that a banner read is not counted when no page can be opened.
    auto app = AppDelegate::current();
    if (!article || article->article_id == "0" || !app || !app->nav()) {
        return;
    }
    if (isLoop) {
        addLoopPictureReadNum(article);
    }
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setArticleChannel(1);
    page->setIsLoop(isLoop);
    auto weak = weakSelf<DiscoverView>();
    std::weak_ptr<ArticleModel> collected = article;
    // Both blocks capture weakly, so an open page keeps neither this view nor the article alive
    // through them, and they do nothing once either is gone. The change is made on the shared
    // article object, so a listed row shows the new count after the reload.
    page->setAddBlock([weak, collected] {
        auto view = weak.lock();
        auto entry = collected.lock();
        if (view && entry) {
            entry->collection_number += 1;
            entry->collection_status = true;
            view->m_tableView->reloadData();
        }
    });
    page->setRemoveBlock([weak, collected] {
        auto view = weak.lock();
        auto entry = collected.lock();
        if (view && entry) {
            entry->collection_number -= 1;
            entry->collection_status = false;
            view->m_tableView->reloadData();
        }
    });
    // Set before setArtModel so that the page receives a model that already has its URL. The
    // object is shared, so the caller's article changes too.
    article->article_url = DiscoverInfoVC::articleDetailURL();
    page->setArtModel(article);
    app->nav()->pushViewController(page, true);
}

// The article must not be null, as it is dereferenced here before gotoArticleInfo makes its own
// check. The store gets a record only if it has none, but read_num grows on every call: from 7,
// two taps give 9.
void DiscoverView::readArticle(const std::shared_ptr<ArticleModel>& article) {
    auto store = MMDBManager::sharedManager();
    if (!store->articleIsRead(article)) {
        store->insertOneReadArticle(article);
    }
    article->read_num += 1;
    gotoArticleInfo(article, false);
}

void DiscoverView::scrollToTop() {
    Rect screen = Screen::current().bounds();
    m_tableView->scrollRectToVisible({0, -100, screen.width(), screen.height()}, true);
}

void DiscoverView::navLeftButtonAction() {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->popViewController(true);
    }
}

int DiscoverView::numberOfRows(TableView&, int) {
    return int(m_pages->dataSource().size());
}

std::shared_ptr<TableViewCell> DiscoverView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    // The row is not range-checked, so the table must be reloaded whenever the list is replaced.
    return ArticleRowRules::rowForArticle(tableView, m_pages->dataSource()[size_t(indexPath.row)]);
}

double DiscoverView::heightForRow(TableView&, const IndexPath& indexPath) {
    return ArticleRowRules::heightForRow(m_pages->dataSource(), indexPath);
}

void DiscoverView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    if (auto article = ArticleRowRules::articleAt(m_pages->dataSource(), indexPath)) {
        readArticle(article);
        // Redraws the rows so that the raised read count shows when the user comes back.
        tableView.reloadData();
    }
}

void DiscoverView::willDisplayCell(TableView&, TableViewCell& cell, const IndexPath&) {
    // A speed of 0 means no movement since the last scroll event, as on the first display, so rows
    // then appear at full size.
    if (!m_growRows || m_scrollSpeed <= 0) {
        return;
    }
    // A speed of 50 gives 1 - 50/200 = 0.75; from 200 upwards the result is held at 0 and the row
    // fades in from nothing.
    double alpha = std::max(0.0, 1 - m_scrollSpeed / FadingSpeed);
    // The starting state is applied without animation, so that only the return to full size and
    // opacity is animated.
    performWithoutAnimation([&] {
        cell.setTransform(AffineTransform::scale(GrowFrom, GrowFrom));
        cell.setAlpha(alpha);
    });
    auto grown = cell.weakSelf<TableViewCell>();
    animate(GrowDuration, [grown] {
        if (auto row = grown.lock()) {
            row->setTransform(AffineTransform::identity());
            row->setAlpha(1);
        }
    });
}

void DiscoverView::scrollViewDidScroll(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
    // Direction and speed both compare with the previous event, so m_oldOffset may be updated only
    // after them. Moving from 100 to 150 gives a speed of 50 with growing on; moving back to 100
    // gives the same speed with growing off.
    m_growRows = !(m_oldOffset > offsetY);
    m_scrollSpeed = std::abs(offsetY - m_oldOffset);
    m_oldOffset = offsetY;
    // Content 2000 high, offset 1200 and a table 600 high leave 200, which is within the 240
    // limit. A list shorter than the table gives a negative value and also passes, so the
    // comparison with the offset at the start of the drag is what stops a list at rest from
    // loading.
    double toEnd = scrollView.contentSize().height - offsetY - scrollView.bounds().height();
    if (!m_pages->state() && toEnd <= LoadMoreDistance && offsetY > m_proOffsetY) {
        m_pages->autoRequestGoods();
    }
}

void DiscoverView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    // Reference point for scrollViewDidScroll: more is loaded only once the list stands below
    // where this drag began.
    m_proOffsetY = scrollView.contentOffset().y;
}
