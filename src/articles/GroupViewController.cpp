#include "GroupViewController.h"

#include "GroupView.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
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

GroupViewController::~GroupViewController() {
    if (m_footer) {
        m_footer->setDelegate({});
        m_footer->free();
    }
}

void GroupViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    m_dataSource.clear();
    m_curPage = 1;
    setTitle(Title);
    if (Utils::getNightModeStatus()) {
        view()->setBackgroundColor(Color::fromRGB(32, 32, 32));
    }
    view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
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

// Another list may have taken the shared timer while this screen was covered.
void GroupViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    if (m_groupView && !m_dataSource.empty()) {
        m_groupView->startCountDown();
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
    if (dynamic_cast<DreloFooterView*>(&refreshView)) {
        m_curPage += 1;
        getRewardList();
    }
}

void GroupViewController::getRewardList() {
    MMHTTPRequest::Pairs pairs{{"page", std::to_string(m_curPage)},
                               {"limit", std::to_string(PageSize)},
                               {"sort_type", "1"},
                               {"attr_id", "0"},
                               {"device_id", Utils::getUUID().value_or("")},
                               {"qid", "1"},
                               {"channel_id", std::to_string(GroupChannel)}};
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath,
                                                       MMHTTPRequest::pathForm(pairs), {});
    // The reply is read against the page it asked for, whatever the counter says by then.
    int64_t page = m_curPage;
    auto weak = weakSelf<GroupViewController>();
    m_request.start(request, [weak, page](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleRewardList(reply, page);
        }
    });
}

void GroupViewController::handleRewardList(const MMReplyEnvelope& reply, int64_t page) {
    if (reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus) {
        m_curPage -= 1;
        recoverRefreshState();
        return;
    }
    recoverRefreshState();
    // Whatever list the reply holds is the page, whatever its "errno".
    const kit::Value* data = kit::member(reply.reply(), "data");
    if (!data || !data->is_array() || data->empty()) {
        return;
    }
    auto groups = MMJsonPaserManager::sharedPaser()->jsonPaserGroupListWithData(reply.reply().dump(), "data");
    if (page == 1) {
        m_dataSource.clear();
    }
    for (auto& group : groups.value_or(GroupArray{})) {
        m_dataSource.push_back(std::move(group));
    }
    if (!m_dataSource.empty()) {
        m_groupView->setGroupArray(m_dataSource);
    }
}

void GroupViewController::recoverRefreshState() {
    m_footer->endRefreshing();
    hideLoading();
}
