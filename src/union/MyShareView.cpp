/*
 * Shows a paged article list that is filled by a GET request and redrawn after a reply. initUI
 * builds the table, its two pull views and the indicator, then asks for the first page. A pull
 * arrives at refreshViewBeginRefreshing, which restarts the paging or moves it one page on before
 * getRewardList sends the request. The answer goes to handleRewardList or handleFailure, and both
 * put the pull views and the indicator back to rest. m_paging holds the page number and the
 * in-flight and end states, so a failed page leaves the rows in m_dataSource as they were.
 */
#include "MyShareView.h"

#include "AppDelegate.h"
#include "articles/ArticleRowRules.h"
#include "articles/DiscoverView.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/ArticleModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double NetworkTipY = 64;

} // namespace

// initUI waits until make_shared has returned, because a weak pointer to the view can't be taken
// inside its own constructor.
std::shared_ptr<MyShareView> MyShareView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<MyShareView>(frame);
    view->initUI();
    return view;
}

MyShareView::MyShareView(const Rect& frame) : View(frame), m_discoverView(DiscoverView::init()) {}

MyShareView::~MyShareView() {
    // The delegate is cleared before free(), so nothing free() does can call back into a view that
    // is being destroyed. Both pointers are null when the view was constructed without initUI,
    // hence the test.
    for (DreloBaseView* pull :
         {static_cast<DreloBaseView*>(m_header.get()), static_cast<DreloBaseView*>(m_footer.get())}) {
        if (pull) {
            pull->setDelegate({});
            pull->free();
        }
    }
}

void MyShareView::initUI() {
    setBackgroundColor(Color::white());
    Rect bounds = this->bounds();
    // The table starts half a point left of the view and is half a point wider, so its right edge
    // still meets the view's: at a width of 320 it runs from -0.5 to 320.
    m_tableView =
        std::make_shared<TableView>(Rect{-0.5, 0, bounds.width() + 0.5, bounds.height() - 0.5}, TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setScrollsToTop(true);
    m_tableView->setDataSource(weakSelf<MyShareView>());
    m_tableView->setDelegate(weakSelf<MyShareView>());
    addSubview(m_tableView);
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(weakSelf<MyShareView>());
    m_footer = DreloFooterView::initWithScrollView(m_tableView);
    m_footer->setDelegate(weakSelf<MyShareView>());
    m_indicatorView = MMIndicatorView::initWithFrame(frame());
    m_tableView->addSubview(m_indicatorView);
    m_indicatorView->show();
    // The request goes out after the views exist, because its handlers use the header, the footer
    // and the indicator without a null test.
    getRewardList();
    // The dark colour shows through the rows' gaps because the table's own background is clear.
    if (Utils::getNightModeStatus()) {
        setBackgroundColor(Color::fromRGB(43, 43, 43));
    }
}

// Sends the page m_paging stands on at this moment, so the caller must move the paging first.
void MyShareView::getRewardList() {
    MMHTTPRequest::Pairs pairs{{"page", std::to_string(m_paging.page())},    {"limit", std::to_string(PageSize)},
                               {"device_id", Utils::getUUID().value_or("")}, {"qid", "2"},
                               {"shops", Utils::configParameter()},          {"only_article", "1"}};
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath,
                                                       MMHTTPRequest::pathForm(pairs), {});
    m_paging.load(request, weakSelf<MyShareView>(), &MyShareView::handleRewardList, &MyShareView::handleFailure);
}

void MyShareView::autoRequestGoods() {
    // Both early exits end the footer themselves: no request is sent, so no reply of this pull
    // would do it. The toast belongs to an ended list alone, not to a pull that nextPage() turns
    // down.
    if (!m_paging.isRequesting() && m_paging.isOver()) {
        Utils::showCusRe(LastPageToast);
        m_footer->endRefreshing();
        return;
    }
    if (!m_paging.nextPage()) {
        m_footer->endRefreshing();
        return;
    }
    getRewardList();
}

// A page without articles, or a next page without any not listed yet, ends the list. Page 1 without any keeps the rows
// shown before it, and then the list has not ended: the next pull up asks for page 1 again, which replaces them.
void MyShareView::handleRewardList(const MMReplyEnvelope& reply) {
    const kit::Value& data = reply.data();
    bool firstPage = m_paging.page() <= 1;
    // A later page is merged into a copy, and page 1 starts from nothing, so m_dataSource stays
    // whole until the page is accepted below.
    Articles listed = firstPage ? Articles{} : m_dataSource;
    // is_array() is tested first, so articlesOfPage doesn't walk a reply that is no list. If page
    // 2 brings only ids that are already listed, this is false and the list ends with the toast.
    bool broughtNew =
        data.is_array() && ListPaging::appendNewRows(listed, articlesOfPage(data),
                                                     [](const auto& article) { return article->article_id; });
    if (!data.is_array() || data.empty() || (!firstPage && !broughtNew)) {
        if (firstPage && !m_dataSource.empty()) {
            m_paging.setPage(0);
        } else {
            m_paging.end();
        }
        if (firstPage) {
            showNetView();
        } else {
            Utils::showCusRe(LastPageToast);
        }
    } else {
        m_dataSource = std::move(listed);
    }
    m_tableView->reloadData();
    recoverRefreshState();
}

void MyShareView::handleFailure(const MMReplyEnvelope& reply) {
    // showNotNetLabel() is asked only after a transport failure, and the tip is left out when it
    // returns true. A failure of another kind goes straight to the tip.
    if (reply.outcome != MMReplyOutcome::TransportFailure ||
        !MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        showNetView();
    }
    // Needed for the branch without the tip; showNetView() has already done the same for the other
    // one.
    recoverRefreshState();
}

MyShareView::Articles MyShareView::articlesOfPage(const kit::Value& data) {
    Articles articles;
    for (const kit::Value& entry : data) {
        if (auto article = ArticleRowRules::sharedArticleOf(entry)) {
            articles.push_back(std::move(article));
        }
    }
    return articles;
}

void MyShareView::recoverRefreshState() {
    m_header->endRefreshing();
    m_footer->endRefreshing();
    m_indicatorView->hidden();
}

void MyShareView::showNetView() {
    Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, NetworkTipY);
    recoverRefreshState();
}

void MyShareView::deduplication(Articles page) {
    if (!page.empty() && !m_dataSource.empty() && m_dataSource.back()->article_id == page.front()->article_id) {
        m_dataSource.pop_back();
    }
    m_dataSource.insert(m_dataSource.end(), page.begin(), page.end());
}

void MyShareView::navLeftButtonAction() {
    if (auto nav = AppDelegate::current()->nav()) {
        nav->popViewController(true);
    }
}

void MyShareView::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        // The restart must precede the request, which reads the page number from m_paging. The old
        // rows stay on screen until page 1 has been accepted.
        m_paging.restart();
        getRewardList();
    } else if (&refreshView == m_footer.get()) {
        autoRequestGoods();
    }
}

int MyShareView::numberOfRows(TableView&, int) {
    return int(m_dataSource.size());
}

std::shared_ptr<TableViewCell> MyShareView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    // The index is not checked here: it holds because handleRewardList reloads the table right
    // after it changes m_dataSource.
    return ArticleRowRules::rowForArticle(tableView, m_dataSource[size_t(indexPath.row)]);
}

double MyShareView::heightForRow(TableView&, const IndexPath& indexPath) {
    return ArticleRowRules::heightForRow(m_dataSource, indexPath);
}

void MyShareView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    if (auto article = ArticleRowRules::articleAt(m_dataSource, indexPath)) {
        m_discoverView->readArticle(article);
        tableView.reloadData();
    }
}
