#include "MineView.h"

#include "AppDelegate.h"
#include "BundlePicture.h"
#include "LoginViewController.h"
#include "MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Rect;

namespace {

constexpr double UserInfoHeight = 160;
constexpr double AvatarSide = 50;

std::shared_ptr<kit::ui::Label> headLabel(const Rect& frame, const kit::ui::Font& font) {
    auto label = std::make_shared<kit::ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    return label;
}

} // namespace

std::shared_ptr<MineView> MineView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<MineView>(frame);
    view->buildUserInfoView();
    view->reloadUserInfo(MMUserInfoManager::sharedPaser()->curUserInfo());
    std::weak_ptr<MineView> weak = view;
    view->m_userInfoObserver =
        kit::AppContext::current().notifications().addObserver("OpenUserInfo", [weak](const kit::Notification&) {
            if (auto page = weak.lock()) {
                page->reloadUserInfo(MMUserInfoManager::sharedPaser()->curUserInfo());
            }
        });
    return view;
}

MineView::MineView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::fromRGB(247, 247, 247));
}

void MineView::buildUserInfoView() {
    double width = bounds().size.width;
    m_userInfoView = std::make_shared<kit::ui::View>(Rect{0, 0, width, UserInfoHeight});
    m_userInfoView->setBackgroundColor(Color::fromRGB(228, 44, 49));
    addSubview(m_userInfoView);

    m_avatar =
        kit::ui::Button::make(kit::ui::ButtonType::Custom, {(width - AvatarSide) / 2, 35, AvatarSide, AvatarSide});
    m_avatar->setImage(bundlePicture("mineView_head_place.png"));
    m_avatar->setCornerRadius(AvatarSide / 2);
    m_avatar->setClipsToBounds(true);
    std::weak_ptr<MineView> weak = weakSelf<MineView>();
    m_avatar->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->normalLoginTap();
        }
    });
    m_userInfoView->addSubview(m_avatar);

    double below = m_avatar->frame().maxY() + 10;
    m_unLoginLabel = headLabel({width / 8, below, width * 3 / 4, 15}, kit::ui::Font::system(14));
    m_unLoginLabel->setText("未登录");
    m_userInfoView->addSubview(m_unLoginLabel);
    m_nickLabel = headLabel({width / 8, below, width * 3 / 4, 25}, kit::ui::Font::boldSystem(17));
    m_userInfoView->addSubview(m_nickLabel);
}

void MineView::reloadUserInfo(const std::optional<kit::Value>& user) {
    bool loggedIn = user && kit::readFlag(*user, "isActived");
    m_unLoginLabel->setHidden(loggedIn);
    m_nickLabel->setHidden(!loggedIn);
    if (!loggedIn) {
        m_avatar->setBorderWidth(0);
        return;
    }
    // A null nickname keeps the one shown.
    const kit::Value* name = kit::member(*user, "user_name");
    if (!name || !name->is_null()) {
        m_nickLabel->setText(kit::readText(*user, "user_name"));
    }
    m_avatar->setBorderWidth(0.75);
    m_avatar->setBorderColor(Color::white());
}

void MineView::normalLoginTap() {
    if (MMUserInfoManager::sharedPaser()->userIsLogin()) {
        return; // the profile screen is not built yet
    }
    auto app = AppDelegate::current();
    if (!app || !app->nav()) {
        return;
    }
    auto login = std::make_shared<LoginViewController>();
    login->setCpl(0);
    login->setType(0);
    app->nav()->pushViewController(login, true);
}
