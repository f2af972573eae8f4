// Exchanging a virtual gift as a person does, against the local server's credits and stock: the
// checks before the overlays, the overlays, what each reply shows, one exchange at a time, and the
// exchange code page with its copy button.
#include "account/LoginScreenTest.h"

#include "credits/CreditMallView.h"
#include "credits/CreditMallViewVC.h"
#include "credits/CreditModel.h"
#include "credits/GiftExchangeAlert.h"
#include "credits/IntExcViewController.h"
#include "credits/InteGoodsViewController.h"

#include "MMCustomAlertView.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/Pasteboard.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace virtual_gift_test {

namespace {

// The tests log a user in on the local server, open a gift page on a hand-made gift or from the
// mall, and tap through the confirmation overlay to the exchange. The credits stored in the app
// decide which overlay appears; the server's reply decides whether the gift is exchanged. The
// outcome is read from the page, the gift's count, the delegate, the alerts and the requests
// received. A fixed or held reply has to be set up before the tap that sends the request.
constexpr const char* Exchange = "ScoreTask/doRewardGiftToMobileCard";
constexpr const char* GiftList = "ScoreTask/getRewardGiftList";

// Collects the gifts reported as exchanged, so a test can check that a success is reported once
// and a refusal not at all. The list grows until a test clears it.
class ExchangeListener : public InteGoodsDelegate {
public:
    void excSuccess(const std::shared_ptr<GiftModel>& gift) override { exchanged.push_back(gift); }
    std::vector<std::shared_ptr<GiftModel>> exchanged;
};

class VirtualGiftTest : public account_tests::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // The general pasteboard is shared beyond one test, so a code copied earlier could
        // otherwise satisfy a later check.
        kit::Pasteboard::general().clear();
    }
    // A user of the local server with 120 credits and a bound mobile number.
    void logIn(const char* email = "xiaoman@example.com", const char* password = "secret88") {
        MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail(email, password, false);
        // The login runs through the server and ends later, so the helper waits for its post. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    }
    // The server's gift 304 as the list reads it, costing `cost`.
    static std::shared_ptr<GiftModel> weekCard(int64_t cost = 100, int64_t count = 1) {
        auto gift = GiftModel::initInte();
        gift->inteID = 304;
        gift->inteLevel = 1;
        gift->inteTitle = "视频会员周卡";
        gift->inteScore = cost;
        gift->inteNum = count;
        gift->useRule = "兑换码30天内有效";
        return gift;
    }
    // The model and the delegate are set before the push, so the page has both when it first
    // shows. The gift is shared: the caller's pointer shows the count going down.
    std::shared_ptr<InteGoodsViewController> openGift(std::shared_ptr<GiftModel> gift) {
        auto page = std::make_shared<InteGoodsViewController>();
        page->setInteModel(std::move(gift));
        page->setDelegate(listener);
        appNav()->pushViewController(page, true);
        transition();
        return page;
    }
    void tapAndSettle(std::string_view text) {
        ASSERT_TRUE(tapText(text)) << text;
        transition();
    }
    // This alert carries the server's words after a reply. The overlay that asks before the
    // exchange is a different view, reached through the page's alertView().
    std::shared_ptr<kit::ui::AlertView> systemAlert() const { return host().find<kit::ui::AlertView>(); }
    // The text of the overlay's message.
    std::string overlayMessage(const InteGoodsViewController& page) const {
        // Takes the first plain Label with attributed text, and only while the page has an
        // overlay, so without one the result is empty. It relies on the overlay's message being
        // the first such label found; another styled label ahead of it would be read instead.
        for (const auto& view : host().findAll([](const kit::ui::View& v) { return v.className() == "Label"; })) {
            auto label = std::dynamic_pointer_cast<kit::ui::Label>(view);
            if (label->attributedText() && page.alertView()) {
                return label->attributedText()->text();
            }
        }
        return {};
    }
    // Null when a page of another class is on top, which lets the result serve as a waiting
    // condition.
    template <class Page> std::shared_ptr<Page> top() const {
        return std::dynamic_pointer_cast<Page>(appNav()->topViewController());
    }

    // The fixture holds it, so the reports can still be read after the gift page is gone.
    std::shared_ptr<ExchangeListener> listener = std::make_shared<ExchangeListener>();
};

TEST_F(VirtualGiftTest, AnExchangeFromTheMallShowsTheCodeAndLowersTheCount) {
    logIn();
    auto mall = std::make_shared<CreditMallViewVC>();
    appNav()->pushViewController(mall, true);
    transition();
    // The gifts come from the server, so the row has to arrive before it can be scrolled to and
    // tapped.
    ASSERT_TRUE(waitForText("视频会员周卡"));
    ASSERT_TRUE(host().scrollUntilTextShows(*mall->creditView()->tableView(), "视频会员周卡"));
    tapAndSettle("视频会员周卡");
    auto page = top<InteGoodsViewController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(isShowing("100分"));
    EXPECT_TRUE(isShowing("剩余数量：1"));
    EXPECT_TRUE(isShowing("兑换码30天内有效"));

    ASSERT_TRUE(tapText("兑换"));
    EXPECT_TRUE(isShowing("恭喜你!"));
    // The rest is the stored credits less the cost: 120 - 100 = 20.
    EXPECT_EQ(overlayMessage(*page), "你目前积分为120分,参与兑换你将减少100分，剩余20分~\n你确认要兑换吗？");
    // Opening the mall and the gift may have posted already; clearing here makes the count of
    // "GetUserTaskList" below cover the exchange alone.
    posts.clear();
    ASSERT_TRUE(tapText("立即兑换"));
    ASSERT_TRUE(waitUntil([&] { return top<IntExcViewController>() != nullptr; }));
    transition();
    auto codePage = top<IntExcViewController>();
    // The server makes up this code, so the test reads it from the page's model and checks the
    // shown and copied text against it.
    std::string code = codePage->exchange()->wcode;
    ASSERT_EQ(code.size(), 12u);
    EXPECT_EQ(received(Exchange).back().pair("gift_id"), "304");
    EXPECT_TRUE(isShowing("恭喜你，兑换成功！"));
    EXPECT_TRUE(isShowing("兑换码：\n" + code));
    EXPECT_TRUE(isShowing("在视频应用的“兑换会员”里输入兑换码"));
    EXPECT_EQ(postsOf("GetUserTaskList"), 1);
    // The first request filled the mall when it opened; the second follows the exchange.
    EXPECT_TRUE(waitForRequests(GiftList, 2)) << "the list asks again";
    EXPECT_TRUE(waitUntil([] { return MMUserInfoManager::sharedPaser()->userScore() == 20; }))
        << "the credits the server kept";

    ASSERT_TRUE(tapText("复制兑换码"));
    EXPECT_EQ(kit::Pasteboard::general().string(), code);
    EXPECT_TRUE(isShowing(" 复制成功 "));

    appNav()->popViewController(true);
    transition();
    // The gift started with one left, so the exchange brings it to 0, and the button changes its
    // title with it.
    EXPECT_TRUE(isShowing("剩余数量：0"));
    EXPECT_EQ(page->excBtn()->currentTitle(), "已兑完");
    ASSERT_TRUE(tapText("已兑完"));
    EXPECT_FALSE(page->alertView()) << "nothing left, nothing happens";
}

TEST_F(VirtualGiftTest, CreditsEqualToTheCostAskForConfirmationOneCreditLessIsNotEnough) {
    logIn();
    // The user has 120 credits. At a cost of 120 the rest is 0 and the exchange is still offered;
    // at 121 the overlay only explains, and its closing button has another title.
    struct Case {
        int64_t cost;
        const char* title;
        const char* message;
        const char* close;
    } cases[] = {
        {120, "恭喜你!", "你目前积分为120分,参与兑换你将减少120分，剩余0分~\n你确认要兑换吗？", "暂时不换"},
        {121, "你的积分不够", "兑换此物品需要121积分\n你目前的积分为120积分", "关闭"},
    };
    for (const Case& c : cases) {
        auto page = openGift(weekCard(c.cost));
        ASSERT_TRUE(tapText("兑换"));
        EXPECT_TRUE(isShowing(c.title)) << c.cost;
        EXPECT_EQ(overlayMessage(*page), c.message);
        ASSERT_TRUE(tapText(c.close));
        EXPECT_FALSE(page->alertView());
        EXPECT_FALSE(isShowing(c.title));
        appNav()->popViewController(true);
        transition();
    }
    EXPECT_TRUE(received(Exchange).empty());
}

TEST_F(VirtualGiftTest, TheReplyDecidesWhatShows) {
    logIn();
    // An error number shows the server's message, and so does a success with an empty code. Null
    // data or a null code ends the exchange without an alert. Only a real code lowers the count
    // and reaches the delegate.
    struct Case {
        const char* name;
        std::string reply;
        const char* alert; // nullptr: no alert
        bool exchanged;
    } cases[] = {
        {"refused", devserver::envelope(5, "兑换太频繁"), "兑换太频繁", false},
        {"no code issued", R"({"errno": 0, "errmsg": "", "data": {"code": ""}, "message": "兑换码已发完"})",
         "兑换码已发完", false},
        {"no data", devserver::envelope(0, "", "null"), nullptr, false},
        {"a null code", devserver::envelope(0, "", R"({"code": null})"), nullptr, false},
        {"a code", R"({"errno": 0, "errmsg": "", "data": {"code": "AB12"}, "use_desc": "到店出示"})", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setApiReply(Exchange, c.reply);
        listener->exchanged.clear();
        auto gift = weekCard(100, 3);
        auto page = openGift(gift);
        ASSERT_TRUE(tapText("兑换"));
        // Requests add up over the cases, so the wait below is for one more than were sent before
        // this tap.
        size_t sent = received(Exchange).size();
        ASSERT_TRUE(tapText("立即兑换"));
        ASSERT_TRUE(waitForRequests(Exchange, sent + 1));
        // The request reaching the server does not mean that the reply has been handled; the alert
        // and the count are settled only when the page is no longer exchanging.
        ASSERT_TRUE(waitUntil([&] { return !page->isExchanging(); }));
        transition();
        auto alert = systemAlert();
        EXPECT_EQ(alert ? alert->message() : "", c.alert ? c.alert : "");
        if (alert) {
            EXPECT_EQ(alert->title(), "提示");
            // An alert left open would be found by systemAlert() in the next case.
            alert->dismissWithClickedButtonIndex(0, false);
        }
        // Each gift starts at 3, so a success leaves 2 and the other replies leave it untouched.
        EXPECT_EQ(gift->inteNum, c.exchanged ? 2 : 3);
        EXPECT_EQ(listener->exchanged.size(), c.exchanged ? 1u : 0u);
        if (c.exchanged) {
            EXPECT_TRUE(isShowing("兑换码：\nAB12"));
            EXPECT_TRUE(isShowing("到店出示"));
            appNav()->popViewController(true);
            transition();
            EXPECT_TRUE(isShowing("剩余数量：2"));
        }
        appNav()->popToRootViewController(false);
        transition();
    }
}

TEST_F(VirtualGiftTest, TappingExchangeTwiceQuicklySendsOneRequest) {
    logIn();
    setApiReply(Exchange, R"({"errno": 0, "errmsg": "", "data": {"code": "ONCE1"}})");
    // Holding the reply keeps the first exchange under way while the test taps the button again.
    holdReply(Exchange);
    auto page = openGift(weekCard());
    ASSERT_TRUE(tapText("兑换"));
    ASSERT_TRUE(tapText("立即兑换"));
    ASSERT_TRUE(waitForRequests(Exchange));
    EXPECT_TRUE(isShowing("兑换中…"));
    (void)host().tap(page->excBtn());
    // The result of the second tap is ignored, since it does not matter whether the button took
    // it; what counts is that no overlay opens.
    EXPECT_FALSE(page->alertView()) << "no second overlay while the first exchange is on its way";
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return top<IntExcViewController>() != nullptr; }));
    EXPECT_EQ(received(Exchange).size(), 1u);
}

TEST_F(VirtualGiftTest, AFailedExchangeSaysSoAndTheButtonWorksAgain) {
    logIn();
    // The whole reply is replaced, status and body, so the app gets plain text with status 502 and
    // no envelope to read a message from.
    setReply(Exchange, devserver::replyOf(502, "bad gateway", "text/plain"));
    auto page = openGift(weekCard());
    ASSERT_TRUE(tapText("兑换"));
    ASSERT_TRUE(tapText("立即兑换"));
    ASSERT_TRUE(waitForText(InteGoodsViewController::FailureToast));
    // The title, the enabled state and the count are back as before the tap, so the person can try
    // again.
    EXPECT_EQ(page->excBtn()->currentTitle(), "兑换");
    EXPECT_TRUE(page->excBtn()->isEnabled());
    EXPECT_EQ(page->inteModel()->inteNum, 1);
}

TEST_F(VirtualGiftTest, TheServerRefusesWhatTheStoredCreditsPromised) {
    logIn();
    // Stored credits that promise more than the server keeps for the user (120).
    kit::AppContext::current().settings().setObject("UserScore", kit::Value::array({5000}));
    auto page = openGift(weekCard(100, 5));
    // The gift becomes number 303 at 2600 credits: within the stored 5000, so the overlay offers
    // the exchange, but beyond the 120 on the server, which refuses it.
    page->inteModel()->inteID = 303;
    page->inteModel()->inteScore = 2600;
    ASSERT_TRUE(tapText("兑换"));
    EXPECT_TRUE(isShowing("恭喜你!"));
    ASSERT_TRUE(tapText("立即兑换"));
    ASSERT_TRUE(waitUntil([&] { return systemAlert() != nullptr; }));
    EXPECT_EQ(systemAlert()->message(), "积分不足");
    EXPECT_EQ(page->inteModel()->inteNum, 5);
}

// Shows the order of the checks: stock, login, bound mobile number, and only then the overlay.
// Each step satisfies the checks before it, so that the next one is what stops the tap.
TEST_F(VirtualGiftTest, TheChecksComeBeforeAnyOverlay) {
    auto page = openGift(weekCard(100, 0));
    ASSERT_TRUE(tapText("已兑完"));
    EXPECT_FALSE(MMUserInfoManager::sharedPaser()->lav()) << "none left: not even the login check";
    appNav()->popViewController(true);
    transition();

    page = openGift(weekCard());
    ASSERT_TRUE(tapText("兑换"));
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->lav()) << "the login prompt";
    EXPECT_FALSE(page->alertView());
    // The login prompt is answered before the real login, so that it does not stay over the pages
    // that follow.
    MMUserInfoManager::sharedPaser()->clickedButtonAtIndex(0);
    appNav()->popToRootViewController(false);
    transition();

    logIn("nophone@example.com", "nophone1");
    // The gift costs nothing, so a lack of credits cannot be the reason for stopping; the missing
    // mobile number is.
    page = openGift(weekCard(0));
    ASSERT_TRUE(tapText("兑换"));
    EXPECT_TRUE(isShowing("为了你的积分安全，积分兑换礼品前需要先绑定手机号码哦~"));
    EXPECT_FALSE(page->alertView());
    EXPECT_TRUE(received(Exchange).empty());
}

TEST_F(VirtualGiftTest, TheCodePageOfARecordHasNoHeaderAndCopiesOnlyTheCode) {
    auto record = std::make_shared<CreditModel>();
    record->detail = "视频会员周卡";
    record->wcode = "K9-77";
    record->useDesc = "到店出示";
    // The pages opened here share one record, and each call renames it, so positions are measured
    // before the next page opens.
    auto open = [&](bool showRt, const std::string& name) {
        record->detail = name;
        auto codePage = std::make_shared<IntExcViewController>();
        codePage->setExchange(record);
        codePage->setShowRt(showRt);
        appNav()->pushViewController(codePage, true);
        transition();
        return codePage;
    };
    posts.clear();
    auto fromRecords = open(false, "周卡");
    EXPECT_FALSE(isShowing("恭喜你，兑换成功！"));
    EXPECT_EQ(postsOf("GetUserTaskList"), 1);
    double codeTop = fromRecords->codeLabel()->frame().y();
    ASSERT_TRUE(tapText("复制兑换码"));
    // The label also holds the heading "兑换码：", which must not reach the pasteboard.
    EXPECT_EQ(kit::Pasteboard::general().string(), "K9-77");

    auto afterExchange = open(true, "周卡");
    EXPECT_TRUE(isShowing("恭喜你，兑换成功！"));
    // Both pages show the same name, so the header alone accounts for the difference.
    EXPECT_DOUBLE_EQ(afterExchange->codeLabel()->frame().y() - codeTop, 110.5)
        << "the gift block moves under the header";
    // This page has no header, like the one codeTop was measured on, so only the longer name can
    // move the code.
    auto longName = open(false, "视频会员周卡（可在电视、电脑和手机上同时使用的家庭版）");
    EXPECT_GT(longName->codeLabel()->frame().y(), codeTop) << "a longer name pushes the code down";
}

} // namespace

} // namespace virtual_gift_test
