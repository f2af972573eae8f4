/*
 * Runs a paged list in which m_paging holds the page number and the end state, and m_dataSource
 * gathers the rows of the pages so far. viewDidLoad builds the list and asks for the first page;
 * afterwards a pull on the footer moves m_paging on and asks again. A reply goes to
 * handleRewardList or handleFailure, and both first put the footer and the loading view to rest.
 */
#include "GroupViewController.h"

#include "GroupView.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/Utils.h"

#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <string>

using namespace kit::ui;

GroupViewController::GroupViewController() {
    setTitle(Title);
}

// The footer is told to forget this screen before it is freed. It exists only once viewDidLoad has
// run, hence the test.
GroupViewController::~GroupViewController() {
    if (m_footer) {
        m_footer->setDelegate({});
        m_footer->free();
    }
}

void GroupViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    m_dataSource.clear();
    m_paging.restart();
    setTitle(Title);
    if (Utils::getNightModeStatus()) {
        view()->setBackgroundColor(Color::fromRGB(32, 32, 32));
    }
    view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The list and footer come before the request because the reply handlers use both without a
    // null test.
    getGroupView();
    getRewardList();
    showLoading();
}

void GroupViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
}

void GroupViewController::getGroupView() {
    m_groupView = GroupView::initWithFrame({0, 0, viewWidth(), viewHeight() - 64});
    m_groupView->setControllerType(2);
    view()->addSubview(m_groupView);
    m_footer = DreloFooterView::initWithScrollView(m_groupView->tableView());
    m_footer->setDelegate(weakSelf<GroupViewController>());
}

void GroupViewController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    // Only the footer loads more; a call from another kind of refresh view is ignored.
    if (!dynamic_cast<DreloFooterView*>(&refreshView)) {
        return;
    }
    if (m_paging.nextPage()) {
        getRewardList();
    } else {
        // No request is sent here, so no reply would stop the footer; it has to be stopped at
        // once.
        refreshView.endRefreshing();
    }
}

void GroupViewController::getRewardList() {
    MMHTTPRequest::Pairs pairs{{"page", std::to_string(m_paging.page())},
                               {"limit", std::to_string(PageSize)},
                               {"sort_type", "1"},
                               {"attr_id", "0"},
                               {"device_id", Utils::getUUID().value_or("")},
                               {"qid", "1"},
                               {"channel_id", std::to_string(GroupChannel)}};
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath,
                                                       MMHTTPRequest::pathForm(pairs), {});
    // The screen is handed over as a weak reference, so a pending request does not keep it alive.
    m_paging.load(request, weakSelf<GroupViewController>(), &GroupViewController::handleRewardList,
                  &GroupViewController::handleFailure);
}

void GroupViewController::handleFailure(const MMReplyEnvelope&) {
    recoverRefreshState();
    Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, 64);
}

void GroupViewController::handleRewardList(const MMReplyEnvelope& reply) {
    recoverRefreshState();
    const kit::Value& data = reply.data();
    // Data that is not an array ends the list just as an empty array does.
    if (!data.is_array() || data.empty()) {
        m_paging.end();
        return;
    }
    // The parser takes text, so the whole reply is written back to JSON and the array is picked by
    // its key. A failed parse gives no rows and does not end the list.
    GroupArray groups = MMJsonPaserManager::sharedPaser()
                            ->jsonPaserGroupListWithData(reply.reply().dump(), "data")
                            .value_or(GroupArray{});
    // The first page replaces the rows held; later pages are added behind them.
    if (m_paging.page() <= 1) {
        m_dataSource.clear();
    }
    // A page of group buys all listed already ends the list as an empty one does.
    if (!ListPaging::appendNewRows(m_dataSource, groups, [](const auto& group) { return group->article_id; }) &&
        !groups.empty()) {
        m_paging.end();
        return;
    }
    if (!m_dataSource.empty()) {
        // The view gets all the rows gathered so far, not just the new page.
        m_groupView->setGroupArray(m_dataSource);
    }
}

void GroupViewController::recoverRefreshState() {
    m_footer->endRefreshing();
    hideLoading();
}
