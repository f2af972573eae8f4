// A walk's clock is the same at every step however fast the machine: the first-run pages and the
// home page, walked once as the local server answers and once with every reply it sends held back a
// moment, send the same requests with the same timestamps and picture the same screens byte for
// byte, the home's countdowns included.
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/HomeWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include "kit/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace walk_clock_test {

namespace {

// What a walk showed the server and the person.
struct Walked {
    // Each API request as "Controller/action timestamp", in order of route and time: requests sent
    // at one step may reach the server in either order.
    std::vector<std::string> requests;
    // Each picture's PNG by its name.
    std::map<std::string, std::string> pictures;
};

// The requests of `these` that `those` lacks.
std::vector<std::string> onlyIn(const std::vector<std::string>& these, const std::vector<std::string>& those) {
    std::vector<std::string> only;
    std::set_difference(these.begin(), these.end(), those.begin(), those.end(), std::back_inserter(only));
    return only;
}

class WalkClockTest : public testing_support::ScreenTest {
protected:
    // Walks the first-run pages and the home page on a fresh app and a fresh server. With a
    // `replyDelay`, the server holds every reply (pictures and pages too) until the next release,
    // one each `replyDelay` of real time, as a starved machine answers late.
    Walked walk(std::chrono::milliseconds replyDelay) {
        if (m_walked++ > 0) {
            host().terminate();
            restartServer();
        }
        headless::HostOptions options = headless::walkHostOptions();
        options.writePictures = false;
        launchWith([] { return std::make_shared<AppDelegate>(); }, options);
        Walked walked;
        host().setBeforeWritingScreen([&](const std::filesystem::path& file) {
            auto shown = host().snapshot();
            walked.pictures[file.stem().string()] = shown ? shown->pngData().value_or("") : "";
        });
        std::atomic<bool> done = false;
        std::thread slowServer;
        if (replyDelay.count() > 0) {
            server().holdEveryRoute();
            slowServer = std::thread([&] {
                while (!done) {
                    std::this_thread::sleep_for(replyDelay);
                    releaseReplies();
                }
            });
        }
        testing_support::TempFolder out;
        headless::walkFirstRun(host(), out.path());
        headless::walkHome(host(), out.path());
        done = true;
        if (slowServer.joinable()) {
            slowServer.join();
        }
        server().clearReplies();
        releaseReplies();
        EXPECT_EQ(host().failures(), std::vector<std::string>{});
        for (const auto& request : received()) {
            if (request.isApi()) {
                walked.requests.push_back(request.controller + "/" + request.action + " " +
                                          request.header("timestamp").value_or("none"));
            }
        }
        std::sort(walked.requests.begin(), walked.requests.end());
        return walked;
    }

private:
    int m_walked = 0;
};

TEST_F(WalkClockTest, RepliesHeldBackChangeNoTimestampAndNoPictureOfTheWalk) {
    const Walked quick = walk(std::chrono::milliseconds(0));
    const Walked slow = walk(std::chrono::milliseconds(100));

    ASSERT_FALSE(quick.requests.empty());
    EXPECT_EQ(onlyIn(slow.requests, quick.requests), std::vector<std::string>{}) << "sent only when held back";
    EXPECT_EQ(onlyIn(quick.requests, slow.requests), std::vector<std::string>{}) << "sent only when not held back";
    ASSERT_TRUE(quick.pictures.count("07-root-screen")) << "the root screen, with the group buys' time left";
    EXPECT_EQ(slow.pictures.size(), quick.pictures.size());
    for (const auto& [name, picture] : quick.pictures) {
        auto same = slow.pictures.find(name);
        EXPECT_TRUE(same != slow.pictures.end() && same->second == picture) << name << " differs";
    }
}

} // namespace

} // namespace walk_clock_test
