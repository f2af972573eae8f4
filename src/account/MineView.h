#pragma once
// The Mine page: page 6 of the root screen (made each time the page is entered, dropped when it is
// left) and the page inside MineViewController. Its head shows the account (avatar, nickname or
// "未登录", the gender button) and four shortcuts (watched goods, cart, orders, trials); below it
// a short menu of further screens. It keeps the user's daily sign-in task and WeChat seller record
// from its two requests, counts its page view "E00" when made and whenever a screen it opened
// closes ("MineViewStatPV"), and logs the user out for the profile screen.

#include "EditInfoDelegate.h"
#include "SetModel.h"

#include "MMRequestSlot.h"
#include "widgets/UserPictures.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class ImageLoad;
} // namespace kit

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

class TaskModel;
class WeiXinModel;

class MineView : public kit::ui::View,
                 public kit::ui::TableViewDataSource,
                 public kit::ui::TableViewDelegate,
                 public EditInfoDelegate {
public:
    static constexpr const char* PageID = "E00";
    static constexpr const char* GenderSetting = "IndexGender";
    static constexpr const char* TaskListPath = "ScoreTask/getTaskList";
    static constexpr const char* WeiXinPath = "WsApp/getUserWeixin";
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* AvatarImageKey = UserPictures::AvatarImageKey;
    static constexpr double UserInfoHeight = 160;
    // The shortcut tiles, by their tags.
    enum Tile : int64_t { StareTile = 10086, CartTile = 10087, OrdersTile = 10088, TrialsTile = 10089 };

    static std::shared_ptr<MineView> initWithFrame(const kit::ui::Rect& frame);
    explicit MineView(const kit::ui::Rect& frame);

    // The head for a logged-in user (a record whose "isActived" holds) or a logged-out one, and
    // the menu anew.
    void reloadUserInfo(const std::optional<kit::Value>& user);
    void reloadSetMenu();
    // What the root screen calls when it has shown the page.
    void reloadSubcribute() { reloadSetMenu(); }
    // "性别:男", "性别:女" or "性别:全部" by "IndexGender"; none stored yet stores the girl.
    static std::string getGender();

    void editInfoEnd() override;
    void logout() override;

    void getUserTaskList();
    void getUserWeiXin();
    void statPV();

    void naviBackAction();
    void setButtonClicked();
    void btnAction(int64_t tag);
    void genderAction();
    void userInfoTapAction();
    void normalLoginTap();

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::View> viewForHeader(kit::ui::TableView& tableView, int section) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    // The colours of day or night.
    void applyNightMode(bool night);

    double headHeight() const { return m_headHeight; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<kit::ui::View>& userInfoView() const { return m_userInfoView; }
    const std::shared_ptr<kit::ui::Button>& avatar() const { return m_avatar; }
    const std::shared_ptr<kit::ui::Label>& nickLabel() const { return m_nickLabel; }
    const std::shared_ptr<kit::ui::Label>& unLoginLabel() const { return m_unLoginLabel; }
    const std::shared_ptr<kit::ui::Button>& genderButton() const { return m_genderBtn; }
    const std::shared_ptr<kit::ui::Button>& settingsButton() const { return m_btnSet; }
    const std::shared_ptr<TaskModel>& task() const { return m_task; }
    const std::shared_ptr<WeiXinModel>& weiXinModel() const { return m_weiXinModel; }
    // Whether a reply of the page's requests is still to come.
    bool isAsking() const { return m_taskListRequest.isRunning() || m_weiXinRequest.isRunning(); }

private:
    void observeNotifications();
    void buildViews();
    void buildTableView();
    void buildUserInfoView();
    void buildHeadButtons();
    void buildShortcutRow();
    void layoutHead();
    void showNickname(const kit::Value& user);
    void refreshHeadIconWithUserInfo(const kit::Value& user);
    void openUserInfo();
    void doneSignTask();
    void handleTaskList(const MMReplyEnvelope& reply);
    void handleWeiXin(const MMReplyEnvelope& reply);
    void openScreenOfKind(int64_t kind);
    // The login-required popup when nobody is logged in; true when it showed.
    static bool needsLogin();

    double m_headHeight = 217;
    bool m_isFirst = false;
    std::vector<std::vector<std::shared_ptr<SetModel>>> m_uInfoArray;
    std::shared_ptr<TaskModel> m_task;
    std::shared_ptr<WeiXinModel> m_weiXinModel;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<kit::ui::View> m_headView;
    std::shared_ptr<kit::ui::View> m_userInfoView;
    std::shared_ptr<kit::ui::Button> m_backButton;
    std::shared_ptr<kit::ui::Button> m_avatar;
    std::shared_ptr<kit::ui::Label> m_unLoginLabel;
    std::shared_ptr<kit::ui::Label> m_nickLabel;
    std::shared_ptr<kit::ui::Button> m_genderBtn;
    std::shared_ptr<kit::ui::Button> m_btnSet;
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
    MMRequestSlot m_taskListRequest;
    MMRequestSlot m_weiXinRequest;
    std::vector<kit::ObserverToken> m_observers;
};
