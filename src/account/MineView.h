#pragma once
// The Mine page, page 6 of the root screen. Made with the page holder's bounds each time the page
// is entered and dropped when it is left. So far it shows the user block: the avatar, and "未登录"
// or the user's nickname; a tap on the avatar of a logged-out user opens the login screen. It
// lays itself out again whenever a login completes or the user record is refreshed ("OpenUserInfo").

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

class MineView : public kit::ui::View {
public:
    static std::shared_ptr<MineView> initWithFrame(const kit::ui::Rect& frame);
    explicit MineView(const kit::ui::Rect& frame);

    // The head for a logged-in user (a record whose "isActived" holds) or a logged-out one.
    void reloadUserInfo(const std::optional<kit::Value>& user);
    // The avatar: the login screen when nobody is logged in.
    void normalLoginTap();

private:
    void buildUserInfoView();

    std::shared_ptr<kit::ui::View> m_userInfoView;
    std::shared_ptr<kit::ui::Button> m_avatar;
    std::shared_ptr<kit::ui::Label> m_unLoginLabel;
    std::shared_ptr<kit::ui::Label> m_nickLabel;
    kit::ObserverToken m_userInfoObserver;
};
