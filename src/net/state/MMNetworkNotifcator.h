#pragma once
// Watches the network for the whole app: keeps the last reachability state, posts "GetData" when
// the network comes back so that lists reload, shows the no-network tip bar and offers, once per
// installation, the data-saving picture mode on a cellular network. Screens ask it whether a data
// network is up before a network action and after a failed request.

#include "kit/ui/AlertView.h"

#include <cstdint>
#include <memory>

class MMNetworkNotifcator : public kit::ui::AlertViewDelegate,
                            public std::enable_shared_from_this<MMNetworkNotifcator> {
public:
    static constexpr const char* NoNetworkTip = "当前处于无网络连接，请检查网络设置";

    static std::shared_ptr<MMNetworkNotifcator> sharedNotifcator();

    // Back to "not yet known" (-1) and (re)starts the platform's monitor with this change handler.
    void startMonitoringNetwork();

    // -1 not yet known, 0 no network, 1 cellular, 2 Wi-Fi.
    int64_t netStatus() const { return m_netStatus; }
    void setNetStatus(int64_t status) { m_netStatus = status; }

    // The data-network type the status bar shows: 0 none, 5 Wi-Fi, another value cellular.
    int64_t networkConnectionType() const;
    // A data network shows and the last report was not "no network" (-1 counts as connected).
    bool networkConnection() const;
    // Shows the no-network tip when the status bar shows no data network; true when it did.
    bool showNotNetLabel();
    // Shows the no-network tip and hides it again after 2 seconds.
    void showNetStateLabel();

    // The data-saving alert's answer: 0 "高清大图" keeps big pictures, 1 "小图模式" small ones.
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;

private:
    void networkChanged(int64_t status);
    void offerDataSaving();

    int64_t m_netStatus = -1;
};
