// The union's web pages as a person meets them: each loads its server page (with the user's
// URL-safe sign where it needs the user) under its title, its loading view goes when the page is
// in, and what each page's messages make the screen do: copies, alerts, the share panel, WeChat,
// the screens it opens, the saved QR picture and the audit count.
#include "union/CerViewController.h"
#include "union/CheckViewController.h"
#include "union/FansViewController.h"
#include "union/GetCodeViewController.h"
#include "union/StrategyViewController.h"
#include "union/VisibleViewController.h"

#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"

#include "kit/base/Settings.h"
#include "kit/net/UrlCache.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/PhotoLibrary.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace union_pages_test {

namespace {

using namespace kit::ui;

// A test opens a page on the app's navigation stack, posts the messages its script would send, and
// reads what the screen did: the pasteboard, the opened addresses, the top screen, and the words
// sent back to the page. The pasteboard, the opener and the photo library are shared objects, so
// tests clear them or compare with a count taken beforehand.
class UnionPagesTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        // The sign holds "+", "/" and "=" so that its URL-safe form can be told from the stored
        // one. The waiting count of 3 is where the audit test starts counting down.
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", "10002"},
             {"user_sign", "Zm9v+YmFy/cXV4=="},
             {"isActived", true},
             {"is_weishang", 1},
             {"weishang_info", {{"weishang_status", 1}, {"code", "100023"}, {"not_audit_count", 3}}}});
        // A copy left by an earlier test would otherwise pass for one made here, and the check
        // that an empty clip copies nothing could not hold.
        kit::Pasteboard::general().clear();
    }
    // Returns the screen under its own type, so callers can use its members without a cast. The
    // wait is an EXPECT because ASSERT macros cannot be used in a function that returns a value;
    // after a timeout the test carries on with the unfinished page.
    template <class Screen> std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen) {
        appNav()->pushViewController(screen, false);
        transition();
        EXPECT_TRUE(waitUntil([&] { return !screen->isPageLoading(); }));
        return screen;
    }
    // The status is set before the page opens, because the screen's title depends on it.
    std::shared_ptr<CheckViewController> openJoinPage(int64_t status = 0) {
        auto page = std::make_shared<CheckViewController>();
        page->setCerStatus(status);
        return open(page);
    }
    // The page sends a typed message, as its script does.
    static void pageSays(UnionWebPage& page, const std::string& message) {
        // The message travels as plain text under "data" and the screen parses it, which lets
        // tests send text that is not JSON at all.
        page.webView()->postMessageFromPage(kit::Value{{"data", message}});
    }
    // Gives everything said to the page since it was made, oldest first, so a test looks at the
    // last entry or compares sizes to see what one action added.
    static std::vector<std::string> wordsToPage(UnionWebPage& page) {
        std::vector<std::string> words;
        for (const auto& message : page.webView()->messagesToPage()) {
            words.push_back(kit::readText(message, "data"));
        }
        return words;
    }
    std::shared_ptr<ViewController> top() const { return appNav()->topViewController(); }
    static std::optional<std::string> pasted() { return kit::Pasteboard::general().string(); }
    // The list grows through a test, so checks take its size before the action and expect a
    // difference.
    static const std::vector<std::string>& opened() { return kit::AppURLOpener::shared()->openedURLs(); }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
};

TEST_F(UnionPagesTest, EachPageLoadsItsAddressUnderItsTitleWithTheUsersUrlSafeSign) {
    // The screen is made by a function so that each one is created only when its turn comes.
    struct Case {
        std::function<std::shared_ptr<UnionWebPage>()> make;
        const char* title;
        const char* route;
        bool withUser;
        const char* heading; // of the server's page
    };
    const Case cases[] = {
        {[] {
             auto page = std::make_shared<CheckViewController>();
             page->setCerStatus(0);
             return page;
         },
         "加入微商联盟", "Weixin/renzheng", true, "加入微商联盟"},
        {[] {
             // The same page under another status: only the title changes, while route and heading
             // stay those of status 0.
             auto page = std::make_shared<CheckViewController>();
             page->setCerStatus(2);
             return page;
         },
         "我的露米码", "Weixin/renzheng", true, "加入微商联盟"},
        {[] { return std::make_shared<VisibleViewController>(); }, "如何快速通过身份认证", "WsWap/pubToIndex", true,
         "如何快速通过身份认证"},
        {[] { return std::make_shared<FansViewController>(); }, "为什么要加入微商联盟", "Weixin/faqFans", false,
         "为什么要加入微商联盟"},
        {[] { return std::make_shared<CerViewController>(); }, "我的微商联盟", "Weixin/wxAudit", true, "我的微商联盟"},
        {[] { return std::make_shared<GetCodeViewController>(); }, "获得微商身份露米码", "WsWap/confirmCodeGuide",
         false, "获得微商身份露米码"},
    };
    for (const Case& c : cases) {
        // One route appears twice in the table. Without clearing, the wait for the second visit
        // could be met by the request of the first.
        server().clearRequests();
        auto page = open(c.make());
        EXPECT_EQ(page->title(), c.title);
        ASSERT_TRUE(waitForRequests(c.route)) << c.route;
        devserver::ReceivedRequest request = received(c.route).back();
        // Comparing with an empty optional demands that the pair is missing; a pair with an empty
        // value would fail.
        EXPECT_EQ(request.pair("user_id"), c.withUser ? std::optional<std::string>("10002") : std::nullopt) << c.route;
        // "Zm9v+YmFy/cXV4==" becomes "Zm9v-YmFy_cXV4==": plus turns into minus, slash into
        // underscore, and the padding stays.
        EXPECT_EQ(request.pair("usign"), c.withUser ? std::optional<std::string>("Zm9v-YmFy_cXV4==") : std::nullopt);
        EXPECT_NE(page->webView()->pageHTML().find(std::string("<h1>") + c.heading), std::string::npos) << c.route;
        EXPECT_FALSE(page->isPageLoading());
        EXPECT_FALSE(page->nightOverlay());
    }

    // Nobody logged in: the pages load without the user's pairs.
    MMUserInfoManager::sharedPaser()->storeUserInfo(kit::Value::object());
    // The manager's user is emptied and the stored one removed, so no source is left for the
    // pairs. The address is then the bare route even though the user was asked for.
    settings().removeObjectForKey("CurrentUser");
    EXPECT_EQ(UnionWebPage::pageURL("Weixin/renzheng", true), serverBase() + "/index.php/Mobile/Weixin/renzheng");
}

// The audit page's address carries the user's sign: though its server lets caches keep it, each
// visit asks the server again, and nothing of it is kept for whoever asks next.
TEST_F(UnionPagesTest, APageWithTheUsersSignIsNeverTakenFromNorKeptInTheSharedCache) {
    // The reply openly permits caching for 600 seconds, so only the app's own handling can keep
    // the page out of the cache.
    setReply("/index.php/Mobile/Weixin/wxAudit", devserver::Reply{200,
                                                                  "<html><body><h1>我的微商联盟</h1></body></html>",
                                                                  "text/html; charset=utf-8",
                                                                  {{"Cache-Control", "public, max-age=600"}}});
    auto cache = kit::UrlCache::shared();
    // The cache is shared and may already hold other entries, so the test compares its size with
    // this starting value and not with zero.
    int64_t keptBefore = cache->currentMemoryUsage();
    for (size_t visit = 1; visit <= 2; ++visit) {
        open(std::make_shared<CerViewController>());
        // The visit number is the number of requests expected so far. If the second visit were
        // answered from a cache, the count would stay at 1 and the wait would fail.
        ASSERT_TRUE(waitForRequests("Weixin/wxAudit", visit)) << "visit " << visit;
        appNav()->popViewController(false);
        transition();
    }
    EXPECT_EQ(received("Weixin/wxAudit").back().pair("usign"), "Zm9v-YmFy_cXV4==");
    EXPECT_EQ(cache->currentMemoryUsage(), keptBefore);
}

TEST_F(UnionPagesTest, AtNightEveryUnionPageLaysTheOverlayOverItsPage) {
    // Night mode is switched on before any page opens, so that each screen finds it set when it
    // builds its view.
    settings().setBool("nightMode", true);
    auto join = openJoinPage();
    ASSERT_TRUE(join->nightOverlay());
    EXPECT_EQ(join->nightOverlay()->superview(), join->view());
    EXPECT_DOUBLE_EQ(join->nightOverlay()->alpha(), 0.5);
    EXPECT_TRUE(open(std::make_shared<CerViewController>())->nightOverlay());
    EXPECT_TRUE(open(std::make_shared<FansViewController>())->nightOverlay());
    auto strategy = std::make_shared<StrategyViewController>();
    // Unlike the other pages, this one is given its title and its address by whoever opens it.
    strategy->setTitleString("红包活动攻略");
    strategy->setUrlString(serverBase() + "/static/pages/hongbao-strategy.html");
    EXPECT_FALSE(open(strategy)->nightOverlay()) << "the strategy page has none";
    EXPECT_EQ(strategy->title(), "红包活动攻略");
}

TEST_F(UnionPagesTest, TheJoinPageCopiesOpensItsScreensAndIgnoresWhatItDoesNotKnow) {
    auto page = openJoinPage();
    pageSays(*page, R"({"type":"clipWord","data":"露米微商联盟邀请你加入"})");
    EXPECT_EQ(pasted(), "露米微商联盟邀请你加入");
    EXPECT_TRUE(isShowing(" 复制成功 "));
    // Lets the copy toast go before the next screens are opened.
    advance(3);

    pageSays(*page, R"({"type":"goToIdentityGuide"})");
    transition();
    auto guide = std::dynamic_pointer_cast<VisibleViewController>(top());
    ASSERT_TRUE(guide);
    // A guide opened from the join page's message is given no seller profile.
    EXPECT_FALSE(guide->weixinModel());
    appNav()->popViewController(false);
    host().settle();

    pageSays(*page, R"({"type":"faqFans"})");
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<FansViewController>(top()));
    appNav()->popViewController(false);
    host().settle();

    // Not parsed, an unknown type, a type that is no text: nothing happens.
    for (const char* message : {"not json", R"({"type":"newPage","data":"x"})", R"({"type":7})", R"(["clip"])"}) {
        // The last message is valid JSON but an array, so it has no type to read even though it
        // contains the word "clip". The missing share panel shows that it was not taken for one.
        pageSays(*page, message);
        transition();
        EXPECT_EQ(top(), page) << message;
        EXPECT_FALSE(page->sharePanel());
    }
}

TEST_F(UnionPagesTest, TheCopiedIdAlertTellsThePageAndOpensWeChatWhenItIsInstalled) {
    auto page = openJoinPage();
    // Both passes expect the page to be told; only the opening of WeChat depends on whether it is
    // installed.
    for (bool installed : {false, true}) {
        kit::AppURLOpener::shared()->setInstalled("weixin", installed);
        size_t openedBefore = opened().size();
        size_t wordsBefore = wordsToPage(*page).size();
        pageSays(*page, R"({"type":"clipWeixin","data":"lumi_kefu"})");
        EXPECT_EQ(pasted(), "lumi_kefu");
        ASSERT_TRUE(isShowing("微信号“lumi_kefu”已成功复制,立即打开微信客户端,添加好友"));
        ASSERT_TRUE(tapText("取消"));
        EXPECT_EQ(wordsToPage(*page).size(), wordsBefore) << "the left button does nothing";

        // Cancelling closed the first alert, so the message is sent again to get one whose other
        // button can be tapped.
        pageSays(*page, R"({"type":"clipWeixin","data":"lumi_kefu"})");
        ASSERT_TRUE(tapText("立即打开微信"));
        EXPECT_EQ(wordsToPage(*page).back(), "toWeixinFinished");
        EXPECT_EQ(opened().size(), openedBefore + (installed ? 1 : 0));
        if (installed) {
            EXPECT_EQ(opened().back(), "weixin://qr");
        }
    }
}

TEST_F(UnionPagesTest, ClipTogglesTheSharePanelWhoseButtonsCloseItOrGoOnToWeChat) {
    kit::AppURLOpener::shared()->setInstalled("weixin", true);
    auto page = openJoinPage();
    pageSays(*page, R"({"type":"clip"})");
    EXPECT_FALSE(page->sharePanel()) << "no data: no copy, no panel";
    EXPECT_FALSE(pasted());

    pageSays(*page, R"({"type":"clip","data":"我加入了露米微商联盟"})");
    ASSERT_TRUE(page->sharePanel());
    EXPECT_EQ(pasted(), "我加入了露米微商联盟");
    // Both views are kept in locals because sharePanel() is null once the panel closes, and the
    // layer's removal from the window must still be checked after that.
    auto panel = page->sharePanel()->panel();
    auto layer = page->sharePanel()->layer();
    Rect app = Screen::current().applicationFrame();
    // The size is a share of the application frame: a frame of 320 × 460 gives a panel of 256 ×
    // 322. The vertical centre is taken from the full screen bounds instead.
    EXPECT_DOUBLE_EQ(panel->frame().width(), app.width() * 0.8);
    EXPECT_DOUBLE_EQ(panel->frame().height(), app.height() * 0.7);
    EXPECT_DOUBLE_EQ(panel->center().y, Screen::current().bounds().height() / 2) << "centred on the screen";
    // The layer sits in the key window and not in the page's own view, so closing has to take it
    // out of the window as well.
    EXPECT_EQ(page->sharePanel()->layer()->superview(), Window::keyWindow());

    pageSays(*page, R"({"type":"clip","data":"再复制一次"})");
    EXPECT_FALSE(page->sharePanel()) << "a second clip copies and closes";
    EXPECT_EQ(pasted(), "再复制一次");
    EXPECT_FALSE(layer->superview()) << "the panel has left the window";

    pageSays(*page, R"({"type":"clip","data":"a"})");
    ASSERT_TRUE(tapText("关闭"));
    EXPECT_FALSE(page->sharePanel());
    EXPECT_TRUE(wordsToPage(*page).empty()) << "closing tells the page nothing";

    pageSays(*page, R"({"type":"clip","data":"a"})");
    size_t openedBefore = opened().size();
    ASSERT_TRUE(tapText("立即打开微信"));
    EXPECT_FALSE(page->sharePanel());
    // The whole list is compared, so this is the only thing the page has been told, through all
    // the earlier opening and closing.
    EXPECT_EQ(wordsToPage(*page), std::vector<std::string>{"shareWordFinished"});
    ASSERT_EQ(opened().size(), openedBefore + 1);
    EXPECT_EQ(opened().back(), "weixin://qr");
}

TEST_F(UnionPagesTest, TheIdentityGuideSavesTheQrPictureOrSaysWhyItCouldNot) {
    auto guide = open(std::make_shared<VisibleViewController>());
    auto photos = kit::PhotoLibrary::shared();
    size_t before = photos->photos().size();
    pageSays(*guide, R"({"type":"download","data":")" + serverBase() + R"(/static/goods/1.png"})");
    // The picture is downloaded before it is saved, so the test waits for the library to grow by
    // one.
    ASSERT_TRUE(waitUntil([&] { return photos->photos().size() == before + 1; }));
    ASSERT_TRUE(waitForText(VisibleViewController::SavedToast));
    advance(3);

    // Access is refused only after one picture was saved, so the unchanged count of before + 1
    // shows that the second picture added nothing.
    photos->setAccessDenied(true);
    pageSays(*guide, R"({"type":"download","data":")" + serverBase() + R"(/static/goods/2.png"})");
    ASSERT_TRUE(waitForText("保存失败了"));
    EXPECT_TRUE(isShowing("请在 设置 > 隐私 >  照片 中开启“露米”对照片的访问权限"));
    EXPECT_EQ(photos->photos().size(), before + 1);
    // The alert is closed before the page speaks again, so that it does not stand over the next
    // screen.
    ASSERT_TRUE(tapText("确定"));

    pageSays(*guide, R"({"type":"goCheck"})");
    transition();
    auto join = std::dynamic_pointer_cast<CheckViewController>(top());
    ASSERT_TRUE(join);
    EXPECT_EQ(join->cerStatus(), 0);
    EXPECT_EQ(join->title(), "加入微商联盟");
}

TEST_F(UnionPagesTest, TheAuditPageLowersTheWaitingCountOnlyForAConfirmedSeller) {
    auto audit = open(std::make_shared<CerViewController>());
    pageSays(*audit, R"({"type":"clocking"})");
    ASSERT_TRUE(isShowing("24小时内没有被确认的微商将交与其他审核员审核"));
    ASSERT_TRUE(tapText("确定"));
    pageSays(*audit, "not json");
    pageSays(*audit, R"({"type":"codeError","data":"确认码不正确"})");
    // This has to be checked before the first confirmation, which writes the key. While the
    // setting holds no number, the count comes from the stored user's not_audit_count, which is 3.
    EXPECT_FALSE(settings().objectForKey(CerViewController::NotAuditCountKey).is_number())
        << "prompts and unreadable messages confirm nobody";
    EXPECT_EQ(CerViewController::notAuditCount(), 3);

    // The code-error alert's right button leads to the code guide.
    ASSERT_TRUE(isShowing("确认码不正确"));
    // This alert was raised by the codeError message sent earlier and has stayed up through the
    // checks in between.
    ASSERT_TRUE(tapText("如何获取确认码?"));
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<GetCodeViewController>(top()));
    appNav()->popViewController(false);
    host().settle();

    // Each confirmed seller counts down from what is stored, and never below 0.
    for (int64_t expected : {2, 1, 0, 0}) {
        pageSays(*audit, R"({"type":"confirmed","data":"seller_0001"})");
        EXPECT_EQ(settings().integerForKey(CerViewController::NotAuditCountKey), expected);
    }

    kit::AppURLOpener::shared()->setInstalled("weixin", true);
    // The alert and its button work as on the join page, but here no word goes back to the page.
    pageSays(*audit, R"({"type":"clipWeixin","data":"seller_0001"})");
    EXPECT_EQ(pasted(), "seller_0001");
    ASSERT_TRUE(tapText("立即打开微信"));
    EXPECT_EQ(opened().back(), "weixin://qr");
    EXPECT_TRUE(wordsToPage(*audit).empty()) << "the audit page is told nothing";

    pageSays(*audit, R"({"type":"confirmCodeGuide"})");
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<GetCodeViewController>(top()));
}

// The audit page's form posts to the page's own address, so the server knows the auditor by the
// page's pairs: the waiting seller's id and the code the member typed. A wrong code confirms nobody.
TEST_F(UnionPagesTest, TheAuditPagesFormPostsTheWaitingSellerAndTheTypedCodeToThePageItself) {
    // The server's union member, for whom a seller's profile waits.
    auto users = MMUserInfoManager::sharedPaser();
    // The login replaces the made-up user from SetUp with one the server knows. It runs in the
    // background, so the test waits for that user's sign before opening the page, whose address is
    // built from it.
    users->zorvaLoginWithTel("13900139000", "pass1234", false);
    ASSERT_TRUE(waitUntil(
        [&] { return kit::readText(users->curUserInfo().value_or(kit::Value()), "user_sign") == "7b52e0aa91cd3f48"; }));
    auto audit = open(std::make_shared<CerViewController>());
    auto web = audit->webView();
    // The page is copied because sending the form loads a new one into the same web view.
    const std::string waiting = web->pageHTML();
    ASSERT_NE(waiting.find("阿梨的小铺"), std::string::npos);
    const std::string idField = R"(name="confirm_id" value=")";
    size_t id = waiting.find(idField);
    // The position must be checked before the field's length is added, since adding to npos would
    // wrap round to a small and seemingly valid index.
    ASSERT_NE(id, std::string::npos) << waiting;
    id += idField.size();
    // Takes the text from the end of the field's opening quote to the next quote: value="42" gives
    // 42.
    const std::string seller = waiting.substr(id, waiting.find('"', id) - id);
    // The address still carries the user's pairs, so a form posted to it tells the server who is
    // auditing without a field for it in the body.
    const std::string page = web->currentURL();

    // The member types a code into the seller's form and sends it: the engine posts the form.
    kit::HttpRequest form;
    form.method = "POST";
    form.url = page;
    // The content type marks the body as form pairs, which is how the server comes to read
    // confirm_id and code from it.
    form.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    form.body = "confirm_id=" + seller + "&code=1234";
    web->loadRequest(form);
    // The first request was the page's own load, so the posted form is the second.
    ASSERT_TRUE(waitForRequests("Weixin/wxAudit", 2));
    ASSERT_TRUE(waitUntil([&] { return !web->isLoading(); }));
    devserver::ReceivedRequest posted = received("Weixin/wxAudit").back();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(serverBase() + posted.target, page);
    // The user comes from the address, while the seller and the code come from the body; pair
    // finds both kinds.
    EXPECT_EQ(posted.pair("user_id"), "10002");
    EXPECT_EQ(posted.pair("confirm_id"), seller);
    EXPECT_EQ(posted.pair("code"), "1234");
    EXPECT_NE(web->pageHTML().find("codeError"), std::string::npos) << "the page tells the app the code was wrong";
    EXPECT_NE(web->pageHTML().find("阿梨的小铺"), std::string::npos) << "the seller still waits";
}

} // namespace

} // namespace union_pages_test
