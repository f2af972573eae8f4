// The start-up notice against the local server: what each kind of notice shows, what it remembers,
// when the app goes on ("GetData"), a forced upgrade that ends the app and the upgrade link.
#include "GetSysComment.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMNetworkNotifcator.h"
#include "ServerAppFixture.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/services/AppURLOpener.h"

#include <nlohmann/json.hpp>

namespace get_sys_comment_test {

namespace {

constexpr const char* NoticeRoute = "Basis/getSystemNotice";

class GetSysCommentTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        m_getData = host().context().notifications().addObserver("GetData",
                                                                 [this](const kit::Notification&) { ++getDataPosts; });
    }
    kit::Settings& settings() const { return host().context().settings(); }
    // The data is raw JSON put into an envelope with errno 0, so the text "null" becomes a real
    // null.
    void serverNotice(const std::string& data) { setApiReply(NoticeRoute, devserver::envelope(0, "", data)); }
    // The app becomes active and the notice's answer has been handled.
    void askForNotice() {
        // Counted first, so that the wait is for one more request and is not satisfied by an
        // earlier one.
        size_t before = received(NoticeRoute).size();
        settings().removeObjectForKey("Update"); // every answer writes it first
        GetSysComment::shareSysComment()->getSysComment();
        ASSERT_TRUE(waitForRequests(NoticeRoute, before + 1));
        // A request seen by the server is not yet an answer handled by the app. The key removed
        // above comes back only with the answer, and settling then lets the rest of its work
        // finish.
        ASSERT_TRUE(waitUntil([&] { return settings().hasKey("Update"); }));
        host().settle();
        ASSERT_TRUE(received(NoticeRoute).back().signatureValid);
    }

    int getDataPosts = 0;
    kit::ObserverToken m_getData;
};

// The rows share one app, so the stored number and the count are set anew for each. The "stop" row
// has to stay last, because tapping its button ends the app.
TEST_F(GetSysCommentTest, NoticesByLevel) {
    struct Case {
        const char* name;
        const char* data;
        int64_t gonggao;    // stored before
        const char* shown;  // a text of the alert, or nullptr for none
        const char* button; // its left button
        bool goesOn;        // "GetData" posted
        int64_t gonggaoAfter;
    } cases[] = {
        {"a new notice", R"({"title": "公告", "content": "双十一活动开始啦", "level": 3, "upgrade_value": 7})", 0,
         "双十一活动开始啦", "知道了", true, 7},
        {"the same notice again", R"({"title": "公告", "content": "双十一活动开始啦", "level": 3, "upgrade_value": 7})",
         7, nullptr, nullptr, true, 7},
        {"level null is a notice", R"({"title": null, "content": "新功能上线", "level": null, "upgrade_value": "8"})",
         7, "新功能上线", "知道了", true, 8},
        {"no level shows nothing", R"({"title": "x", "content": "不应出现"})", 0, nullptr, nullptr, false, 0},
        {"no data object goes on", "null", 0, nullptr, nullptr, true, 0},
        {"stop", R"({"title": "停止服务", "content": "本应用已停止服务", "level": 1})", 0, "本应用已停止服务", "退出",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "gonggao" remembers the upgrade_value of the notice shown last. With 0 stored, a notice
        // numbered 7 shows and 7 is stored; with 7 stored the same notice stays silent but the app
        // still goes on. The text "8" is stored as the number 8.
        settings().setInteger("gonggao", c.gonggao);
        getDataPosts = 0;
        serverNotice(c.data);
        askForNotice();
        EXPECT_EQ(getDataPosts > 0, c.goesOn);
        EXPECT_EQ(settings().integerForKey("gonggao"), c.gonggaoAfter);
        // None of these rows is an upgrade, so the answer writes "Update" as false.
        EXPECT_FALSE(settings().boolForKey("Update"));
        if (c.shown) {
            EXPECT_TRUE(host().isShowing(c.shown));
            EXPECT_TRUE(GetSysComment::shareSysComment()->alertShow());
            // A further activation while it shows only resets "Update".
            int before = getDataPosts;
            // The helper removes the key and waits for it to return, which proves that the second
            // answer was handled. The unchanged count then means that it was ignored, not that it
            // was late.
            askForNotice();
            EXPECT_EQ(getDataPosts, before);
            ASSERT_TRUE(host().tapText(c.button));
            host().advance(1);
            EXPECT_FALSE(host().isShowing(c.shown));
        }
        // Holds for the silent rows as well as for those whose alert was just closed, so no alert
        // is carried into the next row.
        EXPECT_FALSE(GetSysComment::shareSysComment()->alertShow());
    }
    EXPECT_TRUE(host().exitStatus()) << "the stop notice's 退出 ends the app";
}

// One offer is answered by four activations in turn: it shows, shows again after the user took the
// link, and is silent once after the user declined.
TEST_F(GetSysCommentTest, AnOptionalUpgradeIsOfferedUntilTheUserDeclinesIt) {
    // The app is 3.6.6. Version 3.7.0 is newer, so there is something to offer; the force value
    // 3.0 is older, so the offer stays optional.
    const char* offer =
        R"({"title": "发现新版本", "content": "3.7.0 更快更稳", "level": 2, "upgrade_value": "3.7.0",
            "force_upgrade_value": "3.0", "upgrade_url": "https://example.com/zorva/3.7.0"})";
    // The reminder flag. Declining clears it, so it is set here to start as if nothing had been
    // declined.
    settings().setBool("UpdateRe", true);
    serverNotice(offer);
    askForNotice();
    EXPECT_EQ(getDataPosts, 1) << "an optional upgrade lets the app go on";
    ASSERT_TRUE(host().isShowing("3.7.0 更快更稳"));
    EXPECT_TRUE(host().isShowing("以后再说"));
    EXPECT_TRUE(settings().boolForKey("Update"));
    EXPECT_EQ(settings().stringForKey("latestUpdate"), "3.7.0");

    // "去更新" opens the link and forgets the offered version, so the next activation offers again.
    ASSERT_TRUE(host().tapText("去更新"));
    host().advance(1);
    ASSERT_FALSE(kit::AppURLOpener::shared()->openedURLs().empty());
    EXPECT_EQ(kit::AppURLOpener::shared()->openedURLs().back(), "https://example.com/zorva/3.7.0");
    EXPECT_EQ(settings().stringForKey("UpgradeUrl"), "https://example.com/zorva/3.7.0");
    EXPECT_EQ(settings().stringForKey("latestUpdate"), "");
    askForNotice();
    ASSERT_TRUE(host().isShowing("以后再说"));
    ASSERT_TRUE(host().tapText("以后再说"));
    host().advance(1);
    // Declining clears the reminder flag but leaves "Update" true, so the two must not be taken
    // for the same state.
    EXPECT_FALSE(settings().boolForKey("UpdateRe"));
    EXPECT_TRUE(settings().boolForKey("Update"));

    // The same version again: nothing shows, the reminder flag comes back for a later version.
    askForNotice();
    EXPECT_FALSE(host().isShowing("以后再说"));
    EXPECT_TRUE(settings().boolForKey("UpdateRe"));
    EXPECT_FALSE(settings().boolForKey("Update"));
}

// A forced upgrade differs from the optional one by its force value alone: 3.7 against 3.6.6 is
// decided at the second part, 7 over 6. The null link must not keep the alert from showing.
TEST_F(GetSysCommentTest, AForcedUpgradeKeepsTheAppBehindItsAlertAndEndsIt) {
    // The app is 3.6.6; "3.7" has fewer parts and still counts as newer.
    serverNotice(R"({"title": "必须升级", "content": "旧版本已停用", "level": 2, "upgrade_value": "3.7.1",
                     "force_upgrade_value": "3.7", "upgrade_url": null})");
    askForNotice();
    ASSERT_TRUE(host().isShowing("旧版本已停用"));
    EXPECT_TRUE(host().isShowing("去更新"));
    EXPECT_EQ(getDataPosts, 0) << "nothing goes on behind a forced upgrade";
    // The alert by itself does not end the app; that takes the tap on its exit button and then the
    // whole closing animation.
    EXPECT_FALSE(host().exitStatus());
    ASSERT_TRUE(host().tapText("退出"));
    // The window shrinks away first.
    host().advance(AppDelegate::ExitAnimationDuration);
    EXPECT_TRUE(host().exitStatus());
}

TEST_F(GetSysCommentTest, AnUpgradeLinkWithAnotherSchemeIsNotOpened) {
    // The raw string needs its own delimiter j, because the link ends in a parenthesis followed by
    // a quote, which would close a plain raw string early.
    serverNotice(R"j({"title": "升级", "content": "请升级", "level": 2, "upgrade_value": "9.0",
                     "force_upgrade_value": "9.0", "upgrade_url": "javascript:alert(1)"})j");
    askForNotice();
    ASSERT_TRUE(host().tapText("去更新"));
    auto opened = kit::AppURLOpener::shared()->openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), AppConfig::shared()->appStoreUrl()) << "the app's own store page instead";
    EXPECT_EQ(settings().stringForKey("UpgradeUrl"), AppConfig::shared()->appStoreUrl());
    // The whole list is searched, since looking at the last link would miss one opened before the
    // store page.
    for (const auto& url : opened) {
        EXPECT_EQ(url.find("javascript"), std::string::npos);
    }
}

// The two halves differ in whether an answer came. A 500 page is still an answer, so the app goes
// on; with no server there is none, so the network is marked down and "GetData" is not posted.
TEST_F(GetSysCommentTest, FailuresLetTheAppGoOnOrMarkTheNetworkDown) {
    devserver::Reply page;
    page.status = 500;
    page.contentType = "text/html";
    page.body = "<html>服务器错误</html>";
    setReply(NoticeRoute, page);
    askForNotice();
    EXPECT_EQ(getDataPosts, 1);

    stopServer();
    // Set to something other than 0 first, so that the 0 awaited below must come from the failed
    // request.
    MMNetworkNotifcator::sharedNotifcator()->setNetStatus(2);
    // Called directly, because askForNotice waits for a request to arrive and the stopped server
    // would never record it.
    GetSysComment::shareSysComment()->getSysComment();
    ASSERT_TRUE(waitUntil([] { return MMNetworkNotifcator::sharedNotifcator()->netStatus() == 0; }));
    EXPECT_EQ(getDataPosts, 1) << "no GetData without an answer";
}

TEST(GetSysCommentVersions, DottedVersionsCompareWithMissingPartsAsZero) {
    struct Case {
        const char* current;
        const char* compared;
        bool lower;
    } cases[] = {
        {"3.6.5", "3.6.6", true}, {"3.6.6", "3.6.6", false}, {"3.10.0", "3.9.9", false}, {"3.7", "3.6.6", false},
        {"3.6", "3.6.1", true},   {"3.6.6", "3.7", true},    {"3.6.0", "3.6", false},    {"", "1.0", true},
        {"3.6b", "3.6.1", true},  {"4", "", false},
    };
    // True means the first version is lower. Parts compare as numbers, so 3.10.0 is not below
    // 3.9.9. "3.6" against "3.6.1" is 0 against 1 at the third part, hence lower, while "3.6.0"
    // and "3.6" are equal. The "b" in "3.6b" does not keep it from being lower than 3.6.1, and an
    // empty version counts as all zeros.
    for (const Case& c : cases) {
        EXPECT_EQ(GetSysComment::updateWithCurVersion(c.current, c.compared), c.lower)
            << c.current << " < " << c.compared;
    }
}

} // namespace

} // namespace get_sys_comment_test
