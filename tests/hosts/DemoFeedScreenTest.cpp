// The demo app's first screen against a real local API server: what a person sees while the goods
// load, once they have, when the server fails and after a retry, and the pages a tap opens.
#include "headless/DemoFeedScreen.h"
#include "headless/DemoScreens.h"
#include "headless/Host.h"

#include "DevServer.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/services/WebView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using headless::DemoFeedController;

// The first and fourth goods of the fixture feed: the first has a page on the server, the fourth
// has none.
constexpr const char* FirstTitle = "韩版宽松加厚羊羔绒连帽卫衣 女冬季新款";
constexpr const char* FourthTitle = "男士休闲运动鞋 透气网面跑步鞋";
constexpr const char* FeedRoute = "/index.php/Mobile/Goods/getTagGoodsList_v1";

std::filesystem::path fixturesFolder() {
    static const std::filesystem::path folder(DEVSERVER_FIXTURES);
    return folder;
}

class DemoFeedScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startServer()); }

    // The server with the fixtures and the keys of the app's configuration (on `port`: the same
    // address again); the app is pointed at it as the headless program does.
    bool startServer(int port = 0, devserver::SigningKeys keys =
                                       devserver::signingKeysOf(kit::Configuration::load({ZORVA_DEFAULT_CONFIG}))) {
        devserver::Options options;
        options.fixtures = fixturesFolder();
        options.keys = std::move(keys);
        options.port = port;
        m_server.reset();
        m_server = std::make_unique<devserver::DevServer>(options);
        return m_server->start();
    }

    // Turns the loop (real sockets, manual clock) until `condition` holds, a few seconds at most.
    bool waitUntil(const std::function<bool()>& condition) { return m_host->context().loop().runUntil(condition, 5); }
    bool waitForText(const std::string& text) {
        return waitUntil([&] { return m_host->isShowing(text); });
    }
    void launch() {
        headless::HostOptions options;
        options.configuration = {{"api_base", m_server->baseUrl()}, {"stat_base", m_server->baseUrl()}};
        m_host =
            std::make_unique<headless::Host>([] { return std::make_shared<headless::DemoAppDelegate>(); }, options);
        ASSERT_TRUE(m_host->launch());
    }
    std::shared_ptr<DemoFeedController> feed() const {
        auto delegate = std::dynamic_pointer_cast<headless::DemoAppDelegate>(m_host->delegate());
        return std::dynamic_pointer_cast<DemoFeedController>(delegate->nav()->viewControllers().front());
    }
    std::vector<devserver::ReceivedRequest> feedRequests() const {
        std::vector<devserver::ReceivedRequest> found;
        for (auto& request : m_server->requests()) {
            if (request.controller == "Goods" && request.action == "getTagGoodsList_v1") {
                found.push_back(std::move(request));
            }
        }
        return found;
    }
    bool serverReceived(const std::string& path) const {
        for (const auto& request : m_server->requests()) {
            if (request.path == path) {
                return true;
            }
        }
        return false;
    }
    enum class Failure { Answers500, OtherKeys, Stopped };
    void breakServer(Failure failure) {
        switch (failure) {
        case Failure::Answers500: {
            devserver::Reply reply;
            reply.status = 500;
            reply.body = "<html>Internal Server Error</html>";
            reply.contentType = "text/html";
            m_server->setReply(FeedRoute, reply);
            break;
        }
        case Failure::OtherKeys:
            ASSERT_TRUE(startServer(0, {"other", "keys"}));
            break;
        case Failure::Stopped:
            m_server->stop();
            break;
        }
    }
    void pushTransition() { m_host->advance(kit::ui::NavigationController::TransitionDuration); }

    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<headless::Host> m_host;
};

TEST_F(DemoFeedScreenTest, ShowsSpinnerThenTheServersGoodsWithPictures) {
    // The fixture feed, held at the server until the spinner has been seen.
    devserver::Reply held;
    held.body = kit::readFile(fixturesFolder() / "api/Goods/getTagGoodsList_v1.json").value_or("");
    ASSERT_FALSE(held.body.empty());
    held.hold = true;
    m_server->setReply(FeedRoute, held);

    launch();
    ASSERT_TRUE(waitUntil([&] { return !feedRequests().empty(); }));
    EXPECT_TRUE(m_host->isShowing(DemoFeedController::LoadingText));
    EXPECT_FALSE(m_host->isShowing(FirstTitle));

    m_server->releaseHeldReplies();
    ASSERT_TRUE(waitForText(FirstTitle));
    EXPECT_FALSE(m_host->isShowing(DemoFeedController::LoadingText));
    for (const char* text : {"¥59.00", "¥168.00", "小鹿家原创女装", FourthTitle, "¥99.00"}) {
        EXPECT_TRUE(m_host->isShowing(text)) << text;
    }

    // The pictures come from the server's addresses in the reply.
    EXPECT_TRUE(waitUntil([&] { return feed()->picturesShown(); }));
    EXPECT_TRUE(serverReceived("/static/goods/1.png"));
    auto picture = std::dynamic_pointer_cast<kit::ui::ImageView>(m_host->findTag(headless::GoodsRowPictureTag));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());

    // One signed request with the app's common headers reached the feed's route.
    auto requests = feedRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].signatureValid);
    EXPECT_TRUE(requests[0].header("sign").has_value());
    EXPECT_TRUE(requests[0].header("timestamp").has_value());
    EXPECT_EQ(requests[0].pair("page"), "1");
}

TEST_F(DemoFeedScreenTest, TypingInTheSearchFieldNarrowsTheList) {
    launch();
    ASSERT_TRUE(waitForText(FirstTitle));
    auto search = m_host->find<kit::ui::TextField>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->placeholder(), DemoFeedController::SearchPlaceholder);
    ASSERT_TRUE(m_host->tap(search));
    ASSERT_TRUE(m_host->type("运动"));
    EXPECT_TRUE(m_host->isShowing(FourthTitle));
    EXPECT_FALSE(m_host->isShowing(FirstTitle));
    ASSERT_EQ(feed()->shownGoods().size(), 1u);

    // A tap opens the goods that shows, not the first of the whole list.
    ASSERT_TRUE(m_host->tapText(FourthTitle));
    pushTransition();
    EXPECT_TRUE(m_host->isShowing("跑者之家运动专营店"));
    ASSERT_TRUE(m_host->tapText(DemoFeedController::Title));
    pushTransition();

    ASSERT_TRUE(m_host->tap(search));
    ASSERT_TRUE(m_host->type("袜"));
    EXPECT_TRUE(m_host->isShowing(DemoFeedController::NoMatchText));
    ASSERT_TRUE(m_host->deleteBackward(3));
    EXPECT_TRUE(m_host->isShowing(FirstTitle));
    EXPECT_FALSE(m_host->isShowing(DemoFeedController::NoMatchText));
    EXPECT_EQ(feed()->shownGoods().size(), feed()->goods().size());
}

TEST_F(DemoFeedScreenTest, RefreshAsksTheServerAgain) {
    launch();
    ASSERT_TRUE(waitForText(FirstTitle));
    // The new list waits at the server until the spinner has been seen.
    devserver::Reply reply;
    reply.body = devserver::envelope(0, "", R"([{"goods_id": "7", "goods_name": "新到的商品 羊毛袜 5双装",
        "price": "25.00", "market_price": "49.00"}])");
    reply.hold = true;
    m_server->setReply(FeedRoute, reply);

    ASSERT_TRUE(m_host->tapText(DemoFeedController::RefreshTitle));
    ASSERT_TRUE(waitUntil([&] { return feedRequests().size() == 2; }));
    EXPECT_TRUE(m_host->isShowing(DemoFeedController::LoadingText));
    EXPECT_TRUE(m_host->isShowing(FirstTitle)) << "the old list stays under the spinner";
    m_server->releaseHeldReplies();
    ASSERT_TRUE(waitForText("新到的商品 羊毛袜 5双装"));
    EXPECT_FALSE(m_host->isShowing(DemoFeedController::LoadingText));
    EXPECT_FALSE(m_host->isShowing(FirstTitle));
    EXPECT_EQ(feedRequests().size(), 2u);
}

// However the server fails, the person reads why and the retry button brings the list once the
// server answers again.
TEST_F(DemoFeedScreenTest, FailureShowsMessageAndRetryBringsTheList) {
    const std::pair<Failure, const char*> cases[] = {
        {Failure::Answers500, "answers 500"},
        {Failure::OtherKeys, "signs with other keys"},
        {Failure::Stopped, "is stopped"},
    };
    for (const auto& [failure, name] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(startServer());
        breakServer(failure);
        launch();

        ASSERT_TRUE(waitForText(DemoFeedController::FailureText));
        EXPECT_FALSE(m_host->isShowing(DemoFeedController::LoadingText));
        EXPECT_FALSE(m_host->isShowing(FirstTitle));

        // The server comes back at the address the app knows.
        std::string base = m_server->baseUrl();
        int port = m_server->port();
        m_server.reset();
        ASSERT_TRUE(startServer(port));
        ASSERT_EQ(m_server->baseUrl(), base);

        ASSERT_TRUE(m_host->tapText(DemoFeedController::RetryTitle));
        ASSERT_TRUE(waitForText(FirstTitle));
        EXPECT_FALSE(m_host->isShowing(DemoFeedController::FailureText));
        EXPECT_FALSE(m_host->isShowing(DemoFeedController::RetryTitle));
        m_host.reset();
    }
}

TEST_F(DemoFeedScreenTest, TappingGoodsOpensTheirServerPageOrTheirPicturePage) {
    launch();
    ASSERT_TRUE(waitForText(FirstTitle));

    // The row takes the tap (the title's label lets touches through to it).
    m_host->tapText(FirstTitle);
    pushTransition();
    auto web = m_host->find<kit::ui::WebView>();
    ASSERT_TRUE(web);
    ASSERT_TRUE(waitUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->currentURL(), m_server->baseUrl() + "/static/goods/1.html");
    EXPECT_NE(web->pageHTML().find(FirstTitle), std::string::npos);
    EXPECT_TRUE(serverReceived("/static/goods/1.html"));

    ASSERT_TRUE(m_host->tapText(DemoFeedController::Title));
    pushTransition();
    m_host->tapText(FourthTitle);
    pushTransition();
    EXPECT_FALSE(m_host->find<kit::ui::WebView>());
    EXPECT_TRUE(m_host->isShowing(headless::DemoFeedGoodsController::Title));
    EXPECT_TRUE(m_host->isShowing("轻便减震，运费险"));
    EXPECT_TRUE(m_host->isShowing("跑者之家运动专营店"));
    EXPECT_TRUE(waitUntil([&] {
        auto picture = m_host->find<kit::ui::ImageView>();
        return picture && picture->image();
    }));
}

TEST_F(DemoFeedScreenTest, SamplesButtonOpensTheBuiltInGoods) {
    launch();
    ASSERT_TRUE(m_host->tapText(DemoFeedController::SamplesTitle));
    pushTransition();
    EXPECT_TRUE(m_host->isShowing("今日特价"));
    EXPECT_TRUE(m_host->isShowing("秋冬加厚羊毛围巾 男女通用 纯色百搭"));
}

} // namespace
