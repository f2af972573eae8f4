#pragma once
// The fixture of the seller's activity screens: the app's stack against the local server, a
// union member logged in with a WeChat profile and a union code, and the hands these screens need
// (the field with a placeholder, the button with a title, the alert that shows).

#include "net/state/ServerAppFixture.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace activity_tests {

// 周大宇 of the server's accounts, a union member.
constexpr const char* SellerSign = "7b52e0aa91cd3f48";

class SellerScreenTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        storeSeller("");
    }
    static void storeSeller(const std::string& qqNumber) {
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", "10002"},
             {"user_sign", SellerSign},
             {"isActived", true},
             {"is_weishang", 1},
             {"weishang_info",
              {{"weixin_id", "zhoumo_shop"}, {"weixin_name", "周末小店"}, {"qq_number", qqNumber}, {"code", "8866"}}}});
    }
    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    // The field with this placeholder on the top screen, shown or scrolled away.
    std::shared_ptr<kit::ui::TextField> fieldWith(const std::string& placeholder) const {
        return fieldIn(appNav()->topViewController()->view(), placeholder);
    }
    static std::shared_ptr<kit::ui::TextField> fieldIn(const std::shared_ptr<kit::ui::View>& view,
                                                       const std::string& placeholder) {
        auto field = std::dynamic_pointer_cast<kit::ui::TextField>(view);
        if (field && field->placeholder() == placeholder) {
            return field;
        }
        for (const auto& subview : view->subviews()) {
            if (auto found = fieldIn(subview, placeholder)) {
                return found;
            }
        }
        return nullptr;
    }
    // Drags the screen up until the view shows, as a person scrolls to a field further down.
    void reveal(const std::shared_ptr<kit::ui::View>& view) {
        for (int drag = 0; drag < 5 && !host().isVisible(*view); ++drag) {
            host().drag(kit::ui::Point{160, 400}, kit::ui::Point{160, 250});
            advance(1);
        }
    }
    std::shared_ptr<kit::ui::Button> button(const std::string& title) const {
        auto found = host().findAll([&](const kit::ui::View& view) {
            auto candidate = dynamic_cast<const kit::ui::Button*>(&view);
            return candidate && candidate->currentTitle() == title;
        });
        return found.empty() ? nullptr : std::dynamic_pointer_cast<kit::ui::Button>(found.front());
    }
    // Taps the field and types into it.
    void typeInto(const std::shared_ptr<kit::ui::TextField>& field, const std::string& text) {
        ASSERT_TRUE(field);
        reveal(field);
        ASSERT_TRUE(host().tap(field));
        ASSERT_TRUE(type(text));
    }
    // The message of the alert that shows; empty without one.
    std::string alertMessage() const {
        auto alert = host().find<kit::ui::AlertView>();
        return alert ? alert->message() : std::string();
    }
    // Taps the alert's "确定".
    void closeAlert() {
        ASSERT_TRUE(host().find<kit::ui::AlertView>());
        ASSERT_TRUE(tapText("确定"));
        advance(0.5);
    }
};

} // namespace activity_tests
