// The demo app's first screen against the local API server: what a person sees while the goods
// load, once they have, when the server fails and after a retry, and the pages a tap opens.
#include "headless/DemoFeedScreen.h"
#include "headless/DemoScreens.h"

#include "ScreenTest.h"

#include "kit/services/WebView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

#include <gtest/gtest.h>

namespace {

using headless::DemoFeedController;

// The first and fourth goods of the fixture feed: the first has a page on the server, the fourth
// has none.
constexpr const char* FirstTitle = "韩版宽松加厚羊羔绒连帽卫衣 女冬季新款";
constexpr const char* FourthTitle = "男士休闲运动鞋 透气网面跑步鞋";
constexpr const char* FeedRoute = "Goods/getTagGoodsList_v1";

class DemoFeedScreenTest : public testing_support::ScreenTest {
protected:
    void launchDemo() {
        launch([] { return std::make_shared<headless::DemoAppDelegate>(); });
    }
    std::shared_ptr<DemoFeedController> feed() const {
        auto delegate = std::dynamic_pointer_cast<headless::DemoAppDelegate>(host().delegate());
        return std::dynamic_pointer_cast<DemoFeedController>(delegate->nav()->viewControllers().front());
    }
    void pushTransition() { advance(kit::ui::NavigationController::TransitionDuration); }
};

TEST_F(DemoFeedScreenTest, ShowsSpinnerThenTheServersGoodsWithPictures) {
    holdReply(FeedRoute);
    launchDemo();
    ASSERT_TRUE(waitForRequests(FeedRoute));
    EXPECT_TRUE(isShowing(DemoFeedController::LoadingText));
    EXPECT_FALSE(isShowing(FirstTitle));

    releaseReplies();
    ASSERT_TRUE(waitForText(FirstTitle));
    EXPECT_FALSE(isShowing(DemoFeedController::LoadingText));
    for (const char* text : {"¥59.00", "¥168.00", "小鹿家原创女装", FourthTitle, "¥99.00"}) {
        EXPECT_TRUE(isShowing(text)) << text;
    }

    // The pictures come from the server's addresses in the reply.
    EXPECT_TRUE(waitUntil([&] { return feed()->picturesShown(); }));
    EXPECT_FALSE(received("/static/goods/1.png").empty());
    auto picture = std::dynamic_pointer_cast<kit::ui::ImageView>(host().findTag(headless::GoodsRowPictureTag));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());

    // One signed request with the app's common headers reached the feed's route.
    auto requests = received(FeedRoute);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].signatureValid);
    EXPECT_TRUE(requests[0].header("sign").has_value());
    EXPECT_TRUE(requests[0].header("timestamp").has_value());
    EXPECT_EQ(requests[0].pair("page"), "1");
}

TEST_F(DemoFeedScreenTest, TypingInTheSearchFieldNarrowsTheList) {
    launchDemo();
    ASSERT_TRUE(waitForText(FirstTitle));
    auto search = host().find<kit::ui::TextField>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->placeholder(), DemoFeedController::SearchPlaceholder);
    ASSERT_TRUE(host().tap(search));
    ASSERT_TRUE(type("运动"));
    EXPECT_TRUE(isShowing(FourthTitle));
    EXPECT_FALSE(isShowing(FirstTitle));
    ASSERT_EQ(feed()->shownGoods().size(), 1u);

    // A tap opens the goods that shows, not the first of the whole list.
    ASSERT_TRUE(tapText(FourthTitle));
    pushTransition();
    EXPECT_TRUE(isShowing("跑者之家运动专营店"));
    ASSERT_TRUE(tapText(DemoFeedController::Title));
    pushTransition();

    ASSERT_TRUE(host().tap(search));
    ASSERT_TRUE(type("袜"));
    EXPECT_TRUE(isShowing(DemoFeedController::NoMatchText));
    ASSERT_TRUE(host().deleteBackward(3));
    EXPECT_TRUE(isShowing(FirstTitle));
    EXPECT_FALSE(isShowing(DemoFeedController::NoMatchText));
    EXPECT_EQ(feed()->shownGoods().size(), feed()->goods().size());
}

TEST_F(DemoFeedScreenTest, RefreshAsksTheServerAgain) {
    launchDemo();
    ASSERT_TRUE(waitForText(FirstTitle));
    // The new list waits at the server until the spinner has been seen.
    setApiReply(FeedRoute, devserver::envelope(0, "", R"([{"goods_id": "7", "goods_name": "新到的商品 羊毛袜 5双装",
        "price": "25.00", "market_price": "49.00"}])"));
    holdReply(FeedRoute);

    ASSERT_TRUE(tapText(DemoFeedController::RefreshTitle));
    ASSERT_TRUE(waitForRequests(FeedRoute, 2));
    EXPECT_TRUE(isShowing(DemoFeedController::LoadingText));
    EXPECT_TRUE(isShowing(FirstTitle)) << "the old list stays under the spinner";
    releaseReplies();
    ASSERT_TRUE(waitForText("新到的商品 羊毛袜 5双装"));
    EXPECT_FALSE(isShowing(DemoFeedController::LoadingText));
    EXPECT_FALSE(isShowing(FirstTitle));
    EXPECT_EQ(received(FeedRoute).size(), 2u);
}

// However the server fails, the person reads why and the retry button brings the list once the
// server answers again at the address the app knows.
TEST_F(DemoFeedScreenTest, FailureShowsMessageAndRetryBringsTheList) {
    devserver::Reply errorPage;
    errorPage.status = 500;
    errorPage.body = "<html>Internal Server Error</html>";
    errorPage.contentType = "text/html";
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"answers 500",
         [&] {
             setReply(FeedRoute, errorPage);
         }},
        {"refuses the request",
         [&] {
             setApiReply(FeedRoute, devserver::envelope(4003, "请稍后再试"));
         }},
        {"signs with other keys",
         [&] {
             restartServer({"other", "keys"});
         }},
        {"is stopped",
         [&] {
             stopServer();
         }},
    };
    for (const auto& [name, breakServer] : failures) {
        SCOPED_TRACE(name);
        restartServer();
        breakServer();
        launchDemo();

        ASSERT_TRUE(waitForText(DemoFeedController::FailureText));
        EXPECT_FALSE(isShowing(DemoFeedController::LoadingText));
        EXPECT_FALSE(isShowing(FirstTitle));

        restartServer();
        ASSERT_TRUE(tapText(DemoFeedController::RetryTitle));
        ASSERT_TRUE(waitForText(FirstTitle));
        EXPECT_FALSE(isShowing(DemoFeedController::FailureText));
        EXPECT_FALSE(isShowing(DemoFeedController::RetryTitle));
    }
}

TEST_F(DemoFeedScreenTest, TappingGoodsOpensTheirServerPageOrTheirPicturePage) {
    launchDemo();
    ASSERT_TRUE(waitForText(FirstTitle));

    // The row takes the tap (the title's label lets touches through to it).
    tapText(FirstTitle);
    pushTransition();
    auto web = host().find<kit::ui::WebView>();
    ASSERT_TRUE(web);
    ASSERT_TRUE(waitUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->currentURL(), serverBase() + "/static/goods/1.html");
    EXPECT_NE(web->pageHTML().find(FirstTitle), std::string::npos);
    EXPECT_FALSE(received("/static/goods/1.html").empty());

    ASSERT_TRUE(tapText(DemoFeedController::Title));
    pushTransition();
    tapText(FourthTitle);
    pushTransition();
    EXPECT_FALSE(host().find<kit::ui::WebView>());
    EXPECT_TRUE(isShowing(headless::DemoFeedGoodsController::Title));
    EXPECT_TRUE(isShowing("轻便减震，运费险"));
    EXPECT_TRUE(isShowing("跑者之家运动专营店"));
    EXPECT_TRUE(waitUntil([&] {
        auto picture = host().find<kit::ui::ImageView>();
        return picture && picture->image();
    }));
}

TEST_F(DemoFeedScreenTest, SamplesButtonOpensTheBuiltInGoods) {
    launchDemo();
    ASSERT_TRUE(tapText(DemoFeedController::SamplesTitle));
    pushTransition();
    EXPECT_TRUE(isShowing("今日特价"));
    EXPECT_TRUE(isShowing("秋冬加厚羊毛围巾 男女通用 纯色百搭"));
}

} // namespace
