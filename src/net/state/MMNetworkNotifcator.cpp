/*
 * Follows reachability changes and answers whether a network is up. The monitor's handler leads to
 * `networkChanged`, which compares the stored status with the new one, stores it and updates the
 * tip bar. Two sources are used side by side: `m_netStatus`, the last report, which callers can
 * also set, and the data-network type, read afresh at each question.
 */
#include "MMNetworkNotifcator.h"

#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/net/Reachability.h"

namespace {

constexpr double TipOriginY = 64;
constexpr double NetStateTipSeconds = 2;

} // namespace

std::shared_ptr<MMNetworkNotifcator> MMNetworkNotifcator::sharedNotifcator() {
    return kit::AppContext::current().shared<MMNetworkNotifcator>();
}

void MMNetworkNotifcator::startMonitoringNetwork() {
    m_netStatus = kit::NetworkStatus::Unknown;
    auto reachability = kit::Reachability::shared();
    std::weak_ptr<MMNetworkNotifcator> weak = weak_from_this();
    // The shared monitor outlasts this call with the handler in it, so the handler holds this
    // object weakly.
    reachability->setChangeHandler([weak](int status) {
        if (auto self = weak.lock()) {
            self->networkChanged(status);
        }
    });
    reachability->startMonitoring();
}

void MMNetworkNotifcator::networkChanged(int64_t status) {
    // This looks at the old status, so it must run before the new one is stored.
    if (m_netStatus == kit::NetworkStatus::NotReachable) {
        kit::AppContext::current().notifications().post("GetData");
    }
    m_netStatus = status;
    showNotNetLabel();
    if (status == kit::NetworkStatus::Cellular) {
        offerDataSaving();
    } else if (status != kit::NetworkStatus::NotReachable) {
        Utils::shareUtils()->hideTipeAnimated(true);
    }
}

void MMNetworkNotifcator::offerDataSaving() {
    kit::Settings& settings = kit::AppContext::current().settings();
    if (settings.boolForKey("YetRemindNet")) {
        return;
    }
    // Marked before the alert shows, so an offer left unanswered is not made again.
    settings.setBool("YetRemindNet", true);
    settings.synchronize();
    auto alert =
        std::make_shared<kit::ui::AlertView>("温馨提示", "当前处于3G/4G网络，是否为你切换到省流量模式",
                                             weak_from_this(), "高清大图", std::vector<std::string>{"小图模式"});
    alert->show();
}

int64_t MMNetworkNotifcator::networkConnectionType() const {
    return kit::Reachability::shared()->dataNetworkType();
}

bool MMNetworkNotifcator::networkConnection() const {
    // Either source alone can deny the connection: a type other than none does not outweigh a last
    // report of "no network".
    return networkConnectionType() != kit::DataNetworkType::None && m_netStatus != kit::NetworkStatus::NotReachable;
}

bool MMNetworkNotifcator::showNotNetLabel() {
    if (networkConnectionType() != kit::DataNetworkType::None) {
        return false;
    }
    Utils::shareUtils()->showTipBarViewWithTip(NoNetworkTip, TipOriginY);
    return true;
}

void MMNetworkNotifcator::showNetStateLabel() {
    auto utils = Utils::shareUtils();
    utils->showTipBarViewWithTip(NoNetworkTip, TipOriginY);
    std::weak_ptr<Utils> weak = utils;
    kit::AppContext::current().loop().schedule(NetStateTipSeconds, [weak] {
        if (auto utils = weak.lock()) {
            utils->hideTipeAnimated(true);
        }
    });
}

void MMNetworkNotifcator::alertViewClickedButtonAtIndex(kit::ui::AlertView&, int buttonIndex) {
    // The first button means big pictures; the choice is stored before it is announced, so
    // listeners can already read it.
    bool bigPictures = buttonIndex == 0;
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setBool("kSwitchStatus", bigPictures);
    settings.synchronize();
    kit::AppContext::current().notifications().post("changeimagePattern", bigPictures);
}
