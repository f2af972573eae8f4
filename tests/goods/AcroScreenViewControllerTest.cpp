// The open-on-computer screen as a shopper uses it: the code from the server with its countdown,
// the expired state and a new code on request, a failure that says so and offers another try, a
// clock apart from the server's, the swipe back, and the screen's picture.
#include "goods/AcroScreenViewController.h"

#include "goods/GoodsLinkViewController.h"
#include "goods/NavUniPush.h"

#include "net/state/MMNetworkNotifcator.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"

#include "ReferencePicture.h"

#include "kit/base/Clock.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace acro_screen_view_controller_test {

namespace {

using Screen = AcroScreenViewController;

// Real seconds the server's answers may take on a busy machine (sanitizer builds included).
const kit::ui::Color CodeRed = kit::ui::Color::fromRGB(228, 44, 49);

// Reaches the code screen through the buy-link page, which is made once per test and stays beneath
// it. A test that opens the screen several times must be back on that page before each further
// open().
class AcroScreenViewControllerTest : public net_tests::ServerAppFixture {
protected:
    // `code` is JSON text, not the bare code: "1234" is sent as a number, while "\"0427\"" is sent
    // as a string and so keeps its leading zero.
    std::string codeReply(const std::string& code, int64_t createTime) const {
        return devserver::envelope(
            0, "", nlohmann::json{{"code", nlohmann::json::parse(code)}, {"create_time", createTime}}.dump());
    }
    // Opens the screen for goods 91 as a shopper does: the buy-link page's computer button.
    std::shared_ptr<Screen> open() {
        // Later calls skip this and press the button of the page that is already there.
        if (!linkPage) {
            auto goods = std::make_shared<GoodsModel>();
            goods->feed_id = 91;
            goods->title = "加厚羊羔绒卫衣 男女同款";
            goods->goods_url_for_ios = serverBase() + "/static/goods/1.html";
            goods->shopModel = ShopModel::initShop();
            linkPage = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::ListGoods);
            linkPage->setCurModel(goods);
            NavUniPush::push(linkPage);
            transition();
        }
        auto computer = bundlePicture("computer_browser.png");
        for (const auto& view : linkPage->bottomView()->subviews()) {
            auto button = std::dynamic_pointer_cast<kit::ui::Button>(view);
            // The button is known by its picture. The test of `computer` keeps a picture that
            // failed to load from matching a button without an image.
            if (button && computer && button->currentImage() == computer) {
                EXPECT_TRUE(host().tap(button));
            }
        }
        transition();
        // Null when the tap led to some other screen, which is why tests check the result.
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
    // Back to the buy-link page without the screen's own controls.
    void leave() {
        appNav()->popViewController(false);
        transition();
    }
    bool waitForCode(const std::shared_ptr<Screen>& screen) {
        // True at once if the screen already holds a code, so a replacement code has to be awaited
        // by its value.
        return waitUntil([&] { return !screen->acrossCode().empty(); });
    }
    double now() const { return host().clock().now(); }

    std::shared_ptr<GoodsLinkViewController> linkPage;
};

TEST_F(AcroScreenViewControllerTest, TheCodeCountsDownItsLifetimeAndANewOneCanBeFetched) {
    const int64_t t = int64_t(now());
    setApiReply(Screen::CodePath, codeReply("1234", t));
    // Held back so that the waiting state can be looked at before the answer arrives.
    holdReply(Screen::CodePath);
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForRequests(Screen::CodePath));
    // Waiting: the spinner over the empty code.
    EXPECT_TRUE(screen->indicator() && screen->indicator()->isAnimating());
    EXPECT_EQ(screen->codeLabel()->text(), "");
    EXPECT_TRUE(isShowing("接收码有效期  剩余：5分0秒"));
    auto sent = received(Screen::CodePath).back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.pair("goods_id"), "91");
    EXPECT_EQ(sent.body, "goods_id=91");

    releaseReplies();
    ASSERT_TRUE(waitForCode(screen));
    EXPECT_TRUE(isShowing("1234"));
    EXPECT_FALSE(screen->indicator());
    EXPECT_EQ(screen->acrossTime(), t);
    ASSERT_TRUE(screen->introLabel()->attributedText());
    const auto& intro = *screen->introLabel()->attributedText();
    EXPECT_EQ(intro.text(), "② 填写接收码1234,即刻打开商品详情页。");
    // The code takes the places 7 to 10 in the text, after the seven characters "② 填写接收码". Its
    // first and last digits are red, and the comma at 11 has no colour of its own.
    EXPECT_EQ(intro.attributesAt(7).color, CodeRed);
    EXPECT_EQ(intro.attributesAt(10).color, CodeRed);
    EXPECT_FALSE(intro.attributesAt(11).color);

    // The countdown stands at 4:59, or 299 seconds, once the code is there, so 60 seconds later it
    // shows 239, which is 3:59.
    advance(60);
    EXPECT_TRUE(isShowing("接收码有效期  剩余：3分59秒"));
    // 239 less 238 leaves the last second, with no refresh button yet.
    advance(238);
    EXPECT_TRUE(isShowing("接收码有效期  剩余：0分1秒"));
    EXPECT_FALSE(screen->refreshBtn());
    // The end of the last second brings the expired text, and the code gives way to the no-code
    // text in both labels.
    advance(1);
    EXPECT_TRUE(isShowing(Screen::ExpiredText));
    EXPECT_TRUE(isShowing(Screen::NoCodeText));
    EXPECT_EQ(screen->codeLabel()->textColor(), kit::ui::Color::fromRGB(166, 166, 166));
    EXPECT_EQ(screen->introLabel()->attributedText()->text(), "② 填写接收码暂无,即刻打开商品详情页。");
    // The countdown must not run on below zero and write over the expired text.
    advance(30);
    EXPECT_TRUE(isShowing(Screen::ExpiredText));

    // A new code: the same goods, the button goes, the countdown starts over.
    setApiReply(Screen::CodePath, codeReply("5678", int64_t(now())));
    ASSERT_TRUE(host().tap(screen->refreshBtn()));
    // Waits for the new value, because waitForCode() could be satisfied by an old code.
    ASSERT_TRUE(waitUntil([&] { return screen->acrossCode() == "5678"; }));
    ASSERT_EQ(received(Screen::CodePath).size(), 2u);
    EXPECT_EQ(received(Screen::CodePath).back().pair("goods_id"), "91");
    EXPECT_TRUE(screen->refreshBtn()->isHidden());
    EXPECT_EQ(screen->codeLabel()->textColor(), CodeRed);
    EXPECT_TRUE(isShowing("接收码有效期  剩余：4分59秒"));
    advance(60);
    EXPECT_TRUE(isShowing("接收码有效期  剩余：3分59秒"));
}

TEST_F(AcroScreenViewControllerTest, TheCodeShowsAsTheServerWroteIt) {
    // The local server's own code: four digits.
    auto made = open();
    ASSERT_TRUE(made);
    ASSERT_TRUE(waitForCode(made));
    EXPECT_EQ(made->acrossCode().size(), 4u);
    EXPECT_TRUE(isShowing(made->acrossCode()));
    leave();

    struct Case {
        const char* code;
        const char* shown;
    };
    // A code may come as a string or as a number, and both must show with the same digits the
    // server sent.
    for (const Case& c : {Case{"\"0427\"", "0427"}, Case{"1234", "1234"}}) {
        SCOPED_TRACE(c.code);
        setApiReply(Screen::CodePath, codeReply(c.code, int64_t(now())));
        auto screen = open();
        ASSERT_TRUE(waitForCode(screen));
        EXPECT_TRUE(isShowing(c.shown));
        leave();
    }
}

// The server's clock is far from this device's: the code still gets its whole lifetime here.
TEST_F(AcroScreenViewControllerTest, AClockApartFromTheServersKeepsTheWholeLifetime) {
    // Both offsets exceed the 300 seconds of a code's life. Measured against the server's time, a
    // code made 1000 seconds ago would be expired on arrival, and one from 1000 seconds ahead
    // would have far more than five minutes left.
    for (int64_t apart : {-1000, 1000}) {
        SCOPED_TRACE(apart);
        setApiReply(Screen::CodePath, codeReply("1234", int64_t(now()) + apart));
        auto screen = open();
        ASSERT_TRUE(waitForCode(screen));
        advance(1);
        // One second after the 4:59 of the arrival, whatever `apart` is.
        EXPECT_TRUE(isShowing("接收码有效期  剩余：4分58秒"));
        leave();
    }
}

TEST_F(AcroScreenViewControllerTest, AFailedRequestSaysSoAndOffersAnotherTry) {
    // The message of the refusal is what the shopper gets to read, so the test looks for that very
    // text.
    setApiReply(Screen::CodePath, devserver::envelope(20001, "商品已下架"));
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return isShowing("商品已下架"); }));
    EXPECT_FALSE(screen->indicator());
    EXPECT_EQ(screen->codeLabel()->text(), "");
    EXPECT_TRUE(isShowing(Screen::FailedText));
    ASSERT_TRUE(screen->refreshBtn());
    EXPECT_FALSE(screen->refreshBtn()->isHidden());

    // No connection: the network tip, and the button stays.
    stopServer();
    ASSERT_TRUE(host().tap(screen->refreshBtn()));
    ASSERT_TRUE(waitUntil([&] { return isShowing(MMNetworkNotifcator::NoNetworkTip); }));
    EXPECT_TRUE(isShowing(Screen::FailedText));
    EXPECT_FALSE(screen->refreshBtn()->isHidden());

    restartServer();
    // Replaces the refusal set at the start of the test, so that the next try succeeds.
    setApiReply(Screen::CodePath, codeReply("1234", int64_t(now())));
    ASSERT_TRUE(host().tap(screen->refreshBtn()));
    ASSERT_TRUE(waitForCode(screen));
    EXPECT_TRUE(isShowing("1234"));
    EXPECT_TRUE(screen->refreshBtn()->isHidden());
    EXPECT_TRUE(isShowing("接收码有效期  剩余：4分59秒"));

    // An expired code whose refresh fails is not shown again, and the countdown does not come back.
    advance(299);
    // 299 seconds use up the 4:59 that was just showing.
    ASSERT_TRUE(isShowing(Screen::ExpiredText));
    setApiReply(Screen::CodePath, devserver::envelope(20001, "商品已下架"));
    ASSERT_TRUE(host().tap(screen->refreshBtn()));
    ASSERT_TRUE(waitUntil([&] { return isShowing(Screen::FailedText); }));
    // Time enough for a countdown that was wrongly left running to overwrite the failure text.
    advance(5);
    EXPECT_TRUE(isShowing(Screen::FailedText));
    EXPECT_TRUE(isShowing(Screen::NoCodeText));
    EXPECT_FALSE(isShowing("1234"));
    EXPECT_FALSE(screen->refreshBtn()->isHidden());
}

TEST_F(AcroScreenViewControllerTest, ARightwardSwipeOfMoreThanTwentyPointsGoesBack) {
    struct Case {
        double dx;
        bool back;
    };
    // The first drag is long enough but goes left, the second goes right but stays under twenty
    // points, and the third meets both conditions.
    for (const Case& c : {Case{-60, false}, Case{15, false}, Case{40, true}}) {
        SCOPED_TRACE(c.dx);
        auto screen = open();
        ASSERT_TRUE(host().drag(screen->codeLabel(), {c.dx, 0}));
        transition();
        EXPECT_EQ(appNav()->topViewController() != screen, c.back);
        // After a successful swipe the buy-link page is already on top, and another pop would
        // remove the page that the next open() needs.
        if (!c.back) {
            leave();
        }
    }
}

TEST_F(AcroScreenViewControllerTest, TheScreenMatchesItsReferencePicture) {
    // A fixed code instead of the server's own, so that the picture is the same on each run.
    setApiReply(Screen::CodePath, codeReply("\"0427\"", int64_t(now())));
    auto screen = open();
    ASSERT_TRUE(waitForCode(screen));
    // Brings the countdown to 3:59, a set moment for the picture.
    advance(60);
    EXPECT_TRUE(testing_support::matchesReference(
        host().snapshot(),
        testing_support::referencePath("tests/goods/reference/AcroScreenViewController.png", __FILE__), 0.01, 2.0));
}

} // namespace

} // namespace acro_screen_view_controller_test
