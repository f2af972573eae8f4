#include "HongBaoView.h"

#include "ArticleMainController.h"
#include "ArticleRowRules.h"
#include "DiscoverView.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/ArticleModel.h"
#include "store/MMDBManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace kit::ui;

namespace {

constexpr double BarHeight = 44;
constexpr double TipY = 64;
constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";
constexpr const char* NothingNewTip = "天啊噜！这已经是最新的内容哟~";
constexpr const char* LastPageToast = "已经到最后一页了";

HongBaoView::Articles articlesOf(const kit::Value& data) {
    HongBaoView::Articles articles;
    if (!data.is_array()) {
        return articles;
    }
    for (const auto& entry : data) {
        if (auto article = entry.is_null() ? nullptr : ArticleModel::jsonPaserOneArticleWithDictionary(entry)) {
            articles.push_back(std::move(article));
        }
    }
    return articles;
}

} // namespace

std::shared_ptr<HongBaoView> HongBaoView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<HongBaoView>(frame);
    view->addView();
    return view;
}

HongBaoView::HongBaoView(const Rect& frame) : View(frame) {
    m_discoverView = DiscoverView::initWithFrame({});
}

HongBaoView::~HongBaoView() {
    for (DreloBaseView* pull :
         {static_cast<DreloBaseView*>(m_header.get()), static_cast<DreloBaseView*>(m_footer.get())}) {
        if (pull) {
            pull->setDelegate({});
            pull->free();
        }
    }
}

void HongBaoView::addView() {
    m_mainController = std::make_shared<ArticleMainController>();
    addSubview(m_mainController->view());
}

void HongBaoView::initUI() {
    bool night = Utils::getNightModeStatus();
    buildBar();
    setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::white());
    m_tableView = std::make_shared<TableView>(bounds(), TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setScrollsToTop(true);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    auto self = sharedSelf<HongBaoView>();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    addSubview(m_tableView);
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
    m_footer = DreloFooterView::initWithScrollView(m_tableView);
    m_footer->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
    m_dataSource.clear();
    m_indicatorView = MMIndicatorView::initWithFrame(m_tableView->frame());
    addSubview(m_indicatorView);
    m_indicatorView->show();
    getRewardList();
}

void HongBaoView::buildBar() {
    bool night = Utils::getNightModeStatus();
    auto bar = std::make_shared<View>(Rect{0, 0, bounds().width(), BarHeight});
    if (auto pattern = bundlePicture(night ? "night_nav_bg_7.png" : "nav_bg.png")) {
        bar->setBackgroundColor(Color::withPattern(pattern));
    }
    addSubview(bar);
}

void HongBaoView::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        m_curPage = 1;
        m_refreshType = Refresh;
        getRewardList();
    } else if (&refreshView == m_footer.get()) {
        autoRequestGoods();
    }
}

void HongBaoView::autoRequestGoods() {
    m_curPage += 1;
    m_refreshType = NextPage;
    getRewardList();
}

void HongBaoView::getRewardList() {
    RefreshType type = m_refreshType;
    int64_t page = type == NextPage ? m_curPage : 1;
    auto form = MMHTTPRequest::pathForm({{"page", std::to_string(page)},
                                         {"limit", std::to_string(PageSize)},
                                         {"sort_type", "1"},
                                         {"attr_id", "0"},
                                         {"device_id", Utils::getUUID().value_or("")},
                                         {"qid", "1"},
                                         {"channel_id", std::to_string(ChannelId)}});
    auto weak = weakSelf<HongBaoView>();
    m_listRequest.start(
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Fx/getArticleList/", form, {}),
        [weak, type](const MMReplyEnvelope& reply) {
            if (auto view = weak.lock()) {
                view->handleRewardList(reply, type);
            }
        });
}

void HongBaoView::handleRewardList(const MMReplyEnvelope& reply, RefreshType type) {
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        // Only a next page moved the page forward; a failed refresh or first load keeps page 1.
        if (type == NextPage) {
            m_curPage -= 1;
        }
        if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
            showNetView();
        }
        recoverRefreshState();
        return;
    }
    const kit::Value* data = kit::member(reply.reply(), "data");
    Articles articles = data ? articlesOf(*data) : Articles{};
    if (type == Refresh) {
        handleRefresh(std::move(articles));
    } else if (articles.empty()) {
        Utils::showCusRe(LastPageToast);
    } else {
        deduplication(std::move(articles));
    }
    m_tableView->reloadData();
    recoverRefreshState();
}

void HongBaoView::handleRefresh(Articles articles) {
    if (articles.empty()) {
        showNetView();
        return;
    }
    if (m_dataSource.empty() || articles.front()->article_id == m_dataSource.front()->article_id) {
        Utils::shareUtils()->showTipBarViewWithTip(NothingNewTip, TipY);
        return;
    }
    // A refresh's page holds the new articles and then ones the list shows already: those stay
    // where they are.
    std::erase_if(articles, [this](const std::shared_ptr<ArticleModel>& fresh) {
        return std::any_of(m_dataSource.begin(), m_dataSource.end(),
                           [&](const auto& shown) { return shown->article_id == fresh->article_id; });
    });
    m_dataSource.insert(m_dataSource.begin(), articles.begin(), articles.end());
}

void HongBaoView::deduplication(Articles articles) {
    if (!m_dataSource.empty() && articles.front()->article_id == m_dataSource.back()->article_id) {
        m_dataSource.pop_back();
    }
    m_dataSource.insert(m_dataSource.end(), articles.begin(), articles.end());
}

void HongBaoView::showNetView() {
    Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipY);
    recoverRefreshState();
}

void HongBaoView::recoverRefreshState() {
    if (m_header) {
        m_header->endRefreshing();
    }
    if (m_footer) {
        m_footer->endRefreshing();
    }
    if (m_indicatorView) {
        m_indicatorView->hidden();
    }
}

void HongBaoView::navLeftButtonAction() {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->popViewController(true);
    }
}

int HongBaoView::numberOfRows(TableView&, int) {
    return int(m_dataSource.size());
}

std::shared_ptr<TableViewCell> HongBaoView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    return ArticleRowRules::rowForArticle(tableView, m_dataSource[size_t(indexPath.row)]);
}

double HongBaoView::heightForRow(TableView&, const IndexPath& indexPath) {
    return ArticleRowRules::heightForRow(*m_dataSource[size_t(indexPath.row)]);
}

void HongBaoView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    if (size_t(indexPath.row) >= m_dataSource.size()) {
        return;
    }
    auto article = m_dataSource[size_t(indexPath.row)];
    auto store = MMDBManager::sharedManager();
    if (!store->articleIsRead(article)) {
        store->insertOneReadArticle(article);
    }
    article->read_num += 1;
    m_discoverView->gotoArticleInfo(article, false);
    tableView.reloadData();
}
