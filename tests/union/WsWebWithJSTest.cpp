// What each message of the micro-business and activity pages makes the app do: screens opened,
// texts copied, alerts and their buttons, shares handed to the simulated clients, the page's kept
// value answered back, reminders, the count of a copied text; and that a page of another host,
// port or scheme is not obeyed and the count request never leaves the API host.
#include "account/share/ShareFixture.h"

#include "union/WsWebWithJS.h"

#include "account/FindPwdViewController.h"
#include "account/LoginViewController.h"
#include "activities/PreActivityController.h"
#include "articles/ChannelViewController.h"
#include "store/WeiXinModel.h"
#include "union/BusinessInfoViewController.h"
#include "union/FansViewController.h"
#include "watch/reminders/MMLocalNotificationManager.h"

#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/services/WebView.h"
#include "kit/ui/Image.h"

#include <nlohmann/json.hpp>

namespace ws_web_with_js_test {

namespace {

using kit::Value;

// Fixture that plays the page's side. says() hands a message to the shared dispatcher as if m_page
// had sent it, and the tests then read the effects from the navigation stack, the pasteboard, the
// opened URLs, the settings, the simulated clients and the scripts run in the page.
class WsWebWithJSTest : public share_tests::ShareFixture {
protected:
    void SetUp() override {
        ShareFixture::SetUp();
        // The page's address lies on the local server, which the app takes for its own host; that
        // is what makes the dispatcher obey it.
        m_page = pageAt(serverBase() + "/index.php/Mobile/Weitpl/newredenvelope?userid=8");
    }
    std::shared_ptr<kit::ui::WebView> pageAt(const std::string& url) {
        auto page = std::make_shared<kit::ui::WebView>(kit::ui::Rect{0, 0, 320, 400});
        // The HTML is given directly and the URL serves only as the page's address, so a page can
        // claim a foreign host without anything being loaded from there.
        page->loadHTMLString("<html><body>活动</body></html>", url);
        // Waits until the page reports this address, since the dispatcher's decision to obey
        // depends on it.
        EXPECT_TRUE(waitUntil([&] { return page->currentURL() == url && !page->isLoading(); }));
        return page;
    }
    // An object with an "action" and a string holding JSON with a "type" are the two forms of
    // message; both go through here.
    void says(const Value& message) { WsWebWithJS::sharedManager()->dealWebViewWithJS(message, m_page); }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
    static std::string pasted() { return kit::Pasteboard::general().string().value_or(""); }
    template <class Screen> std::shared_ptr<Screen> top() {
        // Null when the top screen is of another class, so the tests use it both to find a screen
        // and to show that none was opened.
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
    static std::vector<std::string> opened() { return kit::AppURLOpener::shared()->openedURLs(); }
    // The text handed to the page by the last script, read back as the page's script would.
    std::string pushedToPage() const {
        const auto& scripts = m_page->evaluatedScripts();
        if (scripts.empty()) {
            // Not a value that a test expects, so a missing script fails the comparison with a
            // readable message instead of reading back() of an empty list.
            return "<no script>";
        }
        std::string script = scripts.back();
        const std::string call = "Bridge.pushData(";
        // The script must be this one call from its first character to its closing bracket; what
        // lies between is then the argument alone.
        EXPECT_EQ(script.rfind(call, 0), 0u) << script;
        EXPECT_EQ(script.back(), ')') << script;
        // Cuts the argument out and reads it as JSON. For Bridge.pushData("ab") the call takes 16
        // of 21 characters, so 21 - 16 - 1 = 4 remain, the quoted text, which parses to ab.
        return Value::parse(script.substr(call.size(), script.size() - call.size() - 1)).get<std::string>();
    }

    std::shared_ptr<kit::ui::WebView> m_page;
};

TEST_F(WsWebWithJSTest, APageOfAnotherHostPortOrSchemeIsNotObeyed) {
    const std::string path = "/index.php/Mobile/Weitpl/newredenvelope";
    // The bare host and port are kept so that the https address below differs from the obeyed one
    // in its scheme alone.
    const std::string hostAndPort = serverBase().substr(std::string("http://").size());
    // Same host and path, with only the port one higher.
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(server().port() + 1);
    kit::Pasteboard::general().setString("我的");
    auto dispatcher = WsWebWithJS::sharedManager();
    for (const std::string& address :
         {"http://pages.example.com" + path, otherPort + path, "https://" + hostAndPort + path}) {
        auto foreign = pageAt(address);
        // Three messages with different effects follow: a value kept in the settings, a screen
        // opened, and a text copied by a typed message. Each effect is checked on its own below.
        dispatcher->dealWebViewWithJS(Value{{"action", "setData"}, {"data", "偷来的"}}, foreign);
        dispatcher->dealWebViewWithJS(Value{{"action", "more"}}, foreign);
        dispatcher->dealWebViewWithJS(Value("{\"type\":\"clip\",\"data\":\"x\"}"), foreign);
        EXPECT_TRUE(settings().objectForKey("setData").is_null()) << address;
        EXPECT_EQ(appNav()->viewControllers().size(), 1u) << address;
        EXPECT_EQ(pasted(), "我的") << address;
    }

    // The same message from the app's own page does open the screen, so the refusals above are due
    // to the address and not to the message.
    says(Value{{"action", "more"}});
    transition();
    auto channel = top<ChannelViewController>();
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->title(), "微商公告");
}

TEST_F(WsWebWithJSTest, TheKeptValueGoesBackToThePageAsDataNeverAsScript) {
    says(Value{{"action", "getData"}});
    // With nothing kept, the page still gets an answer: an empty string, not null and not silence.
    EXPECT_EQ(m_page->evaluatedScripts().back(), "Bridge.pushData(\"\")");

    // Holds what could end a string literal or a script block: both quotes, a closing script tag,
    // a line feed, a backslash and U+2028, which older JavaScript treats as a line end inside a
    // string.
    const std::string tricky = "a'b\"c');alert(1);//</script><script>x()</script>\n\\ 行\u2028尾";
    says(Value{{"action", "setData"}, {"data", tricky}});
    EXPECT_EQ(settings().objectForKey("setData"), Value(tricky));
    says(Value{{"action", "getData"}});
    std::string script = m_page->evaluatedScripts().back();
    // The closing tag and the single quote must not appear literally in the script, yet the text
    // read back below must be unchanged, so they have to be escaped and not dropped.
    EXPECT_EQ(script.find("</script>"), std::string::npos) << script;
    EXPECT_EQ(script.find('\''), std::string::npos) << script;
    EXPECT_EQ(pushedToPage(), tricky);

    // A native view hands messages over without a page: nothing to answer into.
    size_t scripts = m_page->evaluatedScripts().size();
    WsWebWithJS::sharedManager()->dealWebViewWithJS(Value{{"action", "getData"}}, nullptr);
    EXPECT_EQ(m_page->evaluatedScripts().size(), scripts);

    // Sending setData without data clears the kept value.
    says(Value{{"action", "setData"}});
    EXPECT_TRUE(settings().objectForKey("setData").is_null());
}

TEST_F(WsWebWithJSTest, ACopyIsPastedAndItsAlertOffersTheApp) {
    install({"weixin", "qq"});
    says(Value{{"action", "copyToWeChat"},
               {"copy", "<b>wx_lumi</b>&nbsp;"},
               {"title", "<p>微信号已复制</p>"},
               {"content", "去微信&nbsp;添加"}});
    // The copy is made as soon as the message arrives, before a button is tapped. Tags are cut out
    // and "&nbsp;" disappears without leaving a space.
    EXPECT_EQ(pasted(), "wx_lumi");
    EXPECT_TRUE(isShowing("微信号已复制"));
    EXPECT_TRUE(isShowing("去微信添加"));
    ASSERT_TRUE(tapText("取消"));
    EXPECT_TRUE(opened().empty());

    says(Value{{"action", "copyToQQ"}, {"copy", "10001"}, {"title", "QQ号已复制"}, {"content", "去QQ添加"}});
    ASSERT_TRUE(tapText("立即打开QQ"));
    // Compares the whole list, which also shows that the cancelled alert before it opened nothing.
    EXPECT_EQ(opened(), std::vector<std::string>{"mqq://"});
    says(Value{{"action", "copyToWeChat"}, {"copy", "wx"}, {"title", "t"}, {"content", "c"}});
    ASSERT_TRUE(tapText("立即打开微信"));
    EXPECT_EQ(opened().back(), "weixin://qr");
    EXPECT_EQ(pasted(), "wx");
    // A copy without its count request's keys is not counted.
    EXPECT_TRUE(received().empty());
}

TEST_F(WsWebWithJSTest, ACountedCopyIsCountedOnceOnTheApiHostWithItsValuesEncoded) {
    // The test plays a page that asks the app for a signed request of its own, which none of the
    // server's pages does.
    sendsOutsideTheTable("WsApp/copyCount");
    // One counted copy: the type the page asks for, the path it names, and the method the server
    // should see.
    struct Case {
        std::string type;
        std::string url;
        std::string method; // empty: nothing is sent
    };
    const Case cases[] = {
        {"GET", "/index.php/Mobile/WsApp/copyCount", "GET"},
        {"POST", "/index.php/Mobile/WsApp/copyCount", "POST"},
        {"", "/index.php/Mobile/WsApp/copyCount", "POST"},
        // Paths that would leave the API host, or reach outside the API's folders, send nothing.
        {"GET", "@evil.example.com/index.php/Mobile/WsApp/copyCount", ""},
        {"POST", ".evil.example.com/x", ""},
        {"GET", "//evil.example.com/index.php/Mobile/WsApp/copyCount", ""},
        {"GET", "/index.php/../../etc/passwd", ""},
        {"POST", "/index.php/Mobile/WsApp/copyCount?user=1", ""},
        // Only the API's own actions are counted with the user's sign.
        {"GET", "/static/goods/1.png", ""},
        {"POST", "/index.php/Admin/WsApp/copyCount", ""},
        {"GET", "/index.php/Mobile/", ""},
        {"GET", "/index.php/MobileX/WsApp/copyCount", ""},
    };
    // The server's list is not cleared between rows, so this running total tells a new request
    // from earlier ones.
    size_t sent = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.type + " " + each.url);
        // Unencoded, the value a&b=c/d would split into wx=a and a second field b=c/d; the check
        // below that no b arrived catches this. The number 7 arrives as text.
        Value copy{{"action", "copyToWeChat"}, {"copy", "wx"},    {"title", "已复制"},
                   {"content", "c"},           {"url", each.url}, {"data", {{"wx", "a&b=c/d"}, {"menu_id", 7}}}};
        if (!each.type.empty()) {
            copy["type"] = each.type;
        }
        says(copy);
        ASSERT_TRUE(tapText("立即打开微信"));
        if (each.method.empty()) {
            // Leaves time for a request that should not be sent. The count below takes in all
            // routes, so one sent to an unexpected path would be noticed too.
            advance(0.5);
            EXPECT_EQ(received().size(), sent);
            continue;
        }
        ASSERT_TRUE(waitForRequests("WsApp/copyCount", ++sent));
        auto request = received("WsApp/copyCount").back();
        EXPECT_EQ(request.method, each.method);
        EXPECT_EQ(request.pair("wx"), "a&b=c/d");
        EXPECT_EQ(request.pair("menu_id"), "7");
        EXPECT_FALSE(request.pair("b"));
        EXPECT_TRUE(request.signatureValid);
    }

    // The copy is counted by its own alert only: a later login alert sends nothing.
    says(Value{{"action", "login"}, {"title", "请先登录"}, {"content", "登录后才能参加"}});
    ASSERT_TRUE(tapText("去登录"));
    advance(0.5);
    EXPECT_EQ(received().size(), sent);
}

TEST_F(WsWebWithJSTest, LoginAndPhoneAlertsOpenTheirScreensFromTheRightButtonOnly) {
    says(Value{{"action", "bindMobile"}, {"title", "请绑定手机"}, {"content", "绑定后可提现"}});
    ASSERT_TRUE(isShowing("绑定后可提现"));
    // The closing button leaves the stack with its root screen only. The message is then sent
    // again, because its alert is gone after one tap.
    ASSERT_TRUE(tapText("关闭"));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);

    says(Value{{"action", "bindMobile"}, {"title", "请绑定手机"}, {"content", "绑定后可提现"}});
    ASSERT_TRUE(tapText("绑定手机号"));
    transition();
    auto bind = top<FindPwdViewController>();
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->codetype(), FindPwdViewController::BindCode);

    // Sent while the phone screen is still on top; the login screen opens over it.
    says(Value{{"action", "login"}, {"title", "请先登录"}, {"content", "登录后才能参加"}});
    ASSERT_TRUE(tapText("去登录"));
    transition();
    auto login = top<LoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->type(), 2);
    EXPECT_EQ(login->cpl(), LoginViewController::NoOrigin);

    // A plain alert: tags and "&nbsp;" taken out, one button, no screen.
    says(Value{{"action", "alert"}, {"title", "<h3>提示</h3>"}, {"content", "活动&nbsp;已结束"}});
    EXPECT_TRUE(isShowing("活动已结束"));
    ASSERT_TRUE(tapText("确定"));
    EXPECT_FALSE(isShowing("活动已结束"));
}

TEST_F(WsWebWithJSTest, SharesGoToTheTargetThePageNames) {
    installAll();
    struct Case {
        Value message;
        bool text; // a plain text to WeChat
        // Also decides which client is checked: -1 sends the loop to the QQ checks, any other
        // value to WeChat's.
        int scene; // WeChat scene, or -1 for QQ
        kit::QQTarget qq;
    };
    // The rows cover defaults as well: richText without timeLine goes to a chat session, a plain
    // text goes to the timeline without asking for it, and a QQ share without a scope goes to a
    // friend.
    const Case cases[] = {
        {{{"action", "shareToWeChat"}, {"type", "richText"}, {"timeLine", true}},
         false,
         kit::WeChatScene::Timeline,
         {}},
        {{{"action", "shareToWeChat"}, {"type", "richText"}, {"timeLine", false}},
         false,
         kit::WeChatScene::Session,
         {}},
        {{{"action", "shareToWeChat"}, {"type", "richText"}}, false, kit::WeChatScene::Session, {}},
        {{{"action", "shareToWeChat"}, {"type", "text"}}, true, kit::WeChatScene::Timeline, {}},
        {{{"action", "shareToQQ"}, {"scope", "qZone"}}, false, -1, kit::QQTarget::QZone},
        {{{"action", "shareToQQ"}}, false, -1, kit::QQTarget::Friend},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.message.dump());
        // The table is constant, so the fields common to all shares are added to a copy.
        Value message = each.message;
        message["title"] = "红包来了";
        message["content"] = "快来抢";
        message["imageUrl"] = "local://hongbao";
        message["targetUrl"] = serverBase() + "/index.php/Mobile/Weitpl/getHP";
        // The clients keep what earlier rows sent. Counting before and after shows that this
        // message made exactly one share.
        size_t wechatBefore = wechat()->sentRequests().size();
        size_t qqBefore = qq()->sentMessages().size();
        says(message);
        ASSERT_TRUE(pictureArrived());
        if (each.scene < 0) {
            ASSERT_EQ(qq()->sentMessages().size(), qqBefore + 1);
            EXPECT_EQ(qq()->sentMessages().back().target, each.qq);
            EXPECT_EQ(qq()->sentMessages().back().news.title, "红包来了");
            continue;
        }
        ASSERT_EQ(wechat()->sentRequests().size(), wechatBefore + 1);
        const auto sentRequest = wechat()->sentRequests().back();
        EXPECT_EQ(sentRequest.bText, each.text);
        EXPECT_EQ(sentRequest.scene, each.scene);
        // A plain text share has no message title: the page's title travels in the text field
        // instead.
        EXPECT_EQ(each.text ? sentRequest.text : sentRequest.message.title, "红包来了");
    }
}

TEST_F(WsWebWithJSTest, AGroupCardOpensOnlyForAGroupNumber) {
    install({"qq"});
    // Put into the address unchecked, this value would add a second uin. It is refused as a whole,
    // not cut down to its digits, and a missing number is refused as well.
    says(Value{{"action", "joinGroup"}, {"qun", "12345&uin=666"}, {"iosKey", "k"}});
    says(Value{{"action", "joinGroup"}, {"iosKey", "k"}});
    EXPECT_TRUE(opened().empty());
    says(Value{{"action", "joinGroup"}, {"qun", "12345"}, {"iosKey", "a&b c"}});
    // The key is not refused but percent-encoded: a&b c becomes a%26b%20c, so its & cannot start a
    // new parameter.
    EXPECT_EQ(opened(), std::vector<std::string>{"mqqapi://card/show_pslcard?src_type=internal&version=1&uin=12345"
                                                 "&key=a%26b%20c&card_type=group&source=external"});
}

TEST_F(WsWebWithJSTest, AReminderIsSetOnlyWhileTheSwitchIsOnAndForAMoment) {
    // Asks the service again at each call, since the list changes between the checks.
    auto reminders = [] {
        return kit::NotificationService::shared()->scheduled();
    };
    // One hour ahead on the simulated clock, not on the machine's, so the moment still lies in the
    // future for the app.
    double start = host().clock().now() + 3600;
    says(Value{{"action", "setAlert"}, {"time", start}, {"content", "开抢啦"}});
    EXPECT_TRUE(reminders().empty()) << "the switch is off";

    settings().setBool(MMLocalNotificationManager::ActivityReminderKey, true);
    // A null time and a missing one are tried with the switch on, so the switch cannot be the
    // reason that nothing is set.
    says(Value{{"action", "setAlert"}, {"time", nullptr}, {"content", "开抢啦"}});
    says(Value{{"action", "setAlert"}, {"content", "开抢啦"}});
    EXPECT_TRUE(reminders().empty()) << "no moment, no reminder";
    says(Value{{"action", "setAlert"}, {"time", start}, {"content", "开抢啦"}});
    ASSERT_EQ(reminders().size(), 1u);
    EXPECT_DOUBLE_EQ(reminders()[0].fireDate, start);
    EXPECT_EQ(reminders()[0].alertBody, "开抢啦");
    EXPECT_TRUE(kit::readFlag(reminders()[0].userInfo, "ActivityNotification"));
}

TEST_F(WsWebWithJSTest, TypedMessagesCopyAndOpenWeChat) {
    install({"weixin"});
    // Typed messages arrive as a string of JSON that the dispatcher has to parse, unlike the
    // objects with an action used above.
    says(Value(R"({"type":"clipWord","data":"口令123"})"));
    EXPECT_EQ(pasted(), "口令123");
    EXPECT_TRUE(host().findTextContaining("复制成功"));
    advance(3);

    // A clip without data and a text that is not JSON are both ignored: the pasteboard keeps the
    // earlier copy instead of being emptied.
    says(Value(R"({"type":"clip"})"));
    says(Value("{not json"));
    EXPECT_EQ(pasted(), "口令123");
    says(Value(R"({"type":"clip","data":"只复制"})"));
    EXPECT_EQ(pasted(), "只复制");

    // A bare WeChat id is copied and offered to WeChat.
    says(Value(R"({"type":"clipWeixin","data":"wx_seller"})"));
    EXPECT_EQ(pasted(), "wx_seller");
    ASSERT_TRUE(tapText("立即打开微信"));
    EXPECT_EQ(opened().back(), "weixin://qr");

    // Goes to WeChat at once, with no alert to confirm, which is why the sent request is checked
    // without a tap.
    says(Value(R"({"type":"clipWordAndGo","data":"去微信发这句"})"));
    ASSERT_FALSE(wechat()->sentRequests().empty());
    EXPECT_EQ(wechat()->sentRequests().back().text, "去微信发这句");
}

TEST_F(WsWebWithJSTest, PagesOpenTheUnionScreensTheyName) {
    says(Value(R"({"type":"faqFans"})"));
    transition();
    auto faq = top<FansViewController>();
    ASSERT_TRUE(faq);
    EXPECT_EQ(faq->title(), "为什么要加入微商联盟");
    // Back to the root after each screen; otherwise top() could find the previous one and a
    // message that opened nothing would pass.
    appNav()->popToRootViewController(false);
    transition();

    // A seller's profile handed over by the page, as an action and as a typed message.
    Value seller{{"id", "501"}, {"weixin_name", "周末小店"}, {"weixin_id", "zhoumo_shop"}};
    // The typed form may carry the profile under "content" or under "data"; all three messages
    // must lead to the same screen with the same id.
    for (const Value& message : {Value{{"action", "infoPage"}, {"content", seller}},
                                 Value(std::string(R"({"type":"infoPage","content":)") + seller.dump() + "}"),
                                 Value(std::string(R"({"type":"infoPage","data":)") + seller.dump() + "}")}) {
        says(message);
        transition();
        auto info = top<BusinessInfoViewController>();
        ASSERT_TRUE(info) << message.dump();
        ASSERT_TRUE(info->weixinModel());
        EXPECT_EQ(info->weixinModel()->object_id, "501");
        appNav()->popToRootViewController(false);
        transition();
    }
    // The name alone does not open the screen. The stack was brought back to its root before, so a
    // profile screen found here could come from this message only.
    says(Value{{"action", "infoPage"}, {"content", Value{{"weixin_name", "无号"}}}});
    transition();
    EXPECT_FALSE(top<BusinessInfoViewController>()) << "a profile without an id is no profile";

    // An activity page of the app's own hosts opens in the web preview; another host's does not.
    std::string own = serverBase() + "/index.php/Mobile/Weitpl/getHP?ac_id=7";
    says(Value{{"action", "newPage"}, {"url", own}, {"id", "7"}, {"title", "预览红包活动"}});
    transition();
    auto preview = top<PreActivityController>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->titleStr(), "预览红包活动");
    EXPECT_EQ(preview->ac_id(), "7");
    EXPECT_EQ(preview->urlString(), own);
    appNav()->popToRootViewController(false);
    transition();
    // Another host, a script address and a local file: none of them may reach the preview,
    // whatever id and title come with it.
    for (const char* url : {"https://elsewhere.example/page", "javascript:alert(1)", "file:///etc/passwd"}) {
        says(Value{{"action", "newPage"}, {"url", url}, {"id", "7"}, {"title", "x"}});
        transition();
        EXPECT_FALSE(top<PreActivityController>()) << url;
    }
}

TEST_F(WsWebWithJSTest, TheAnnouncedQRCodeIsSavedToTheAlbum) {
    auto album = kit::PhotoLibrary::shared();
    // Saving before a picture was announced does nothing, neither now nor later: the album is
    // still empty after half a second.
    says(Value{{"action", "saveQRCode"}});
    advance(0.5);
    EXPECT_TRUE(album->photos().empty()) << "nothing announced yet";

    auto png = kit::ui::Image::filled(40, 40, kit::ui::Color::black())->pngData().value_or("");
    devserver::Reply picture;
    picture.body = png;
    picture.contentType = "image/png";
    setReply("/static/qr.png", picture);
    says(Value{{"action", "preSaveQRCode"}, {"imgUrl", serverBase() + "/static/qr.png"}});
    // The announcement alone fetches the picture; no save has been asked for since it was made.
    ASSERT_TRUE(waitForRequests("/static/qr.png"));
    advance(0.1);
    // The server has seen the request, but the picture may not be ready in the app yet. The save
    // is therefore repeated until a photo appears, as one that comes too early stores nothing.
    ASSERT_TRUE(waitUntil([&] {
        says(Value{{"action", "saveQRCode"}});
        advance(0.1);
        return !album->photos().empty();
    }));
    EXPECT_TRUE(isShowing(WsWebWithJS::SavedQRCodeToast));
    advance(3);

    // No new announcement is made: the picture fetched before is still kept, so this save gets as
    // far as the album and fails there, which brings up the failure alert.
    album->setAccessDenied(true);
    says(Value{{"action", "saveQRCode"}});
    advance(0.1);
    EXPECT_TRUE(isShowing(WsWebWithJS::SaveFailedTitle));
    EXPECT_TRUE(isShowing(WsWebWithJS::SaveFailedMessage));
}

TEST_F(WsWebWithJSTest, RefreshBeforePageTellsTheWebListsToReload) {
    int heard = 0;
    auto token = kit::AppContext::current().notifications().addObserver(WsWebWithJS::RefreshWebViewNotification,
                                                                        [&](const kit::Notification&) { ++heard; });
    says(Value{{"action", "refreshBeforePage"}});
    says(Value{{"action", "checkVersion"}});
    // An action that is a number and not a string must be ignored without an error; like
    // checkVersion before it, it may not add to the count.
    says(Value{{"action", 7}});
    EXPECT_EQ(heard, 1);
}

} // namespace

} // namespace ws_web_with_js_test
