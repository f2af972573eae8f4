// The window tests' own waits: a wait on a page whose engine stands still fails once its quiet
// spell has passed and names what stood still, whatever the app sends on its own clock meanwhile.
#include "DesktopTestSupport.h"
#include "HeldWebProcesses.h"
#include "PageScreens.h"

#include "union/CheckViewController.h"

#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"

#include "ServerMessages.h"

#include "kit/services/WebView.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>

namespace desktop_wait_test {

namespace {

using ::testing::HasSubstr;

class DesktopWait : public desktoptest::LocalServerApp {
protected:
    size_t statisticsUploads() const {
        auto requests = server().requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                                 [](const auto& request) { return request.path == "/pv.php"; }));
    }
};

TEST_F(DesktopWait, OnAPageWhoseWebProcessStandsStillItFailsOnceTheQuietSpellHasPassed) {
    ASSERT_TRUE(launch());
    // The statistics server turns every upload away, so the app sends it again at each tick of its
    // timer for as long as the test runs.
    server().setReply("/pv.php", devserver::replyOf(500, "busy", "text/plain"));
    StatUtils::defStatUtils()->cachePVStatWithPVID("A01");
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});

    // The page's web process is held still for longer than any wait goes on.
    desktoptest::HeldWebProcesses held(2 * desktoptest::MostWaitSeconds);
    auto page = desktoptest::openJoinPage();
    ASSERT_TRUE(page);
    if (!page->webView()->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    ASSERT_TRUE(desktoptest::spinUntil([&] { return held.heldCount() > 0; }));

    size_t uploadsBefore = statisticsUploads();
    auto loaded = desktoptest::spinUntil([&] { return !page->isPageLoading(); });
    ASSERT_FALSE(loaded) << "the page loaded while its web process was held";
    EXPECT_THAT(loaded.message(), HasSubstr("nothing moved for 15 s")) << "not at the cap";
    EXPECT_THAT(loaded.message(), HasSubstr("a page on its way from " + server().baseUrl()));
    EXPECT_THAT(loaded.message(), HasSubstr("stopped"));
    EXPECT_GT(statisticsUploads(), uploadsBefore) << "the app went on sending its statistics while the wait went on";
}

} // namespace

} // namespace desktop_wait_test
