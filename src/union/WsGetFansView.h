#pragma once
// The micro-business page, page 1 of the root screen: a red title bar over a table whose head is
// the user's union head (MenuHeadView) and whose two sections hold the get-fans menu from the
// server, two tiles a row: the customer group (menus 9, 11, 12) and the agent group (the others),
// each under its own heading; the setting "menuChange" puts the agent group first. A user outside
// the union who taps a tile is invited to join and led to the join page. Made anew, with a new
// menu request, each time the root screen switches to it.

#include "MMRequestSlot.h"
#include "MenuHeadView.h"

#include "widgets/MMCustomAlertView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class MMIndicatorView;
class WsMenuModel;

class WsGetFansView : public kit::ui::View,
                      public kit::ui::TableViewDataSource,
                      public kit::ui::TableViewDelegate,
                      public MMCustomAlertViewDelegate {
public:
    using MenuList = std::vector<std::shared_ptr<WsMenuModel>>;

    static constexpr int64_t MenuTag = 100;
    static constexpr int64_t ActivityConfigTag = 101;
    static constexpr int64_t JoinAlertTag = 333;
    static constexpr int64_t JoinedAlertTag = 222;
    static constexpr const char* MenuPath = "WsApp/getWsMenu";
    static constexpr const char* MenuIds = "7,8,9,10,11,12";
    static constexpr const char* MenuChangeSetting = "menuChange";
    static constexpr const char* CustomerHeading = "找潜在客户 (加非微商好友)";
    static constexpr const char* AgentHeading = "找潜在代理 (加微商好友)";
    static constexpr double TitleBarHeight = 44;
    static constexpr double SectionHeadHeight = 38;

    // The customer group's menus; every other id is the agent group's.
    static bool isCustomerMenu(const WsMenuModel& menu);
    // The row height for the screen's application frame.
    static double rowHeight();

    static std::shared_ptr<WsGetFansView> initWithFrame(const kit::ui::Rect& frame);
    explicit WsGetFansView(const kit::ui::Rect& frame);
    ~WsGetFansView() override;

    // The table, made once.
    const std::shared_ptr<kit::ui::TableView>& createTable();
    void getWeiXinList();
    void getActivityConfig();
    // Exchanges the two sections' records.
    void swapArray();
    void showAlertMessage();
    void showMessage();
    // The congratulation box: shows it, or removes it when it shows.
    void createShareView();
    void closeShareView();
    void gotoChannelVC();
    void recoverRefreshState();
    void changeNightMode(const kit::Notification& notification);
    void initColorWithStasus(bool night);

    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::View> viewForHeader(kit::ui::TableView& tableView, int section) override;

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<MenuHeadView>& headView() const { return m_headView; }
    const MenuList& dataSource() const { return m_dataSource; }
    const MenuList& firstArray() const { return m_firstArray; }
    const MenuList& secondArray() const { return m_secondArray; }
    const std::shared_ptr<MMIndicatorView>& indicatorView() const { return m_indicatorView; }
    const std::shared_ptr<kit::ui::View>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<kit::ui::View>& shareView() const { return m_shareView; }
    bool isRequesting() const { return m_menuRequest.isRunning() || m_configRequest.isRunning(); }

private:
    void createTitle();
    void handleWeiXinList(const MMReplyEnvelope& reply);
    void handleActivityConfig(const MMReplyEnvelope& reply);
    const MenuList& sectionRecords(int section) const;

    std::shared_ptr<kit::ui::View> m_titleBar;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<MenuHeadView> m_headView;
    MenuList m_dataSource;
    MenuList m_firstArray;
    MenuList m_secondArray;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    std::shared_ptr<kit::ui::View> m_bgView;
    std::shared_ptr<kit::ui::View> m_shareView;
    MMRequestSlot m_menuRequest;
    MMRequestSlot m_configRequest;
};
