#pragma once
// What the tables of the app's lists share: the app's stack against the local server, logged in as
// an account the server keeps addresses, watched goods and credit records for, and hands that put a
// list on the screen as a pushed screen or as a page of the root screen.

#include "articles/ArticleTesting.h"

#include "net/state/MMUserInfoManager.h"
#include "widgets/Utils.h"

#include "kit/ui/Geometry.h"
#include "kit/ui/NavigationController.h"

#include <functional>
#include <memory>

namespace list_screens {

class ListScreenFixture : public article_testing::ArticleScreenTest {
public:
    template <class View> std::shared_ptr<View> addView(std::function<std::shared_ptr<View>(kit::ui::Rect)> make) {
        return addPage<View>(std::move(make));
    }
    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        appNav()->pushViewController(screen, false);
        transition();
        screen->view()->layoutIfNeeded();
        return screen;
    }

protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        Utils::initUUID();
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", "10001"}, {"user_sign", "a3f1c9d27e4b8f60"}, {"isActived", true}});
    }
};

} // namespace list_screens
