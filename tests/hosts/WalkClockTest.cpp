// A walk's clock is the same at every step however fast the machine: the first-run pages and the
// home page, walked once as the local server answers, once with every reply it sends held back a
// moment and once with the home's goods list kept by a starved machine for longer than the walk's
// wait for quiet may stand still, send the same requests with the same timestamps and picture the
// same screens byte for byte, the home's countdowns included.
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/HomeWalk.h"

#include "AppDelegate.h"

#include "BusyCore.h"
#include "ScreenTest.h"
#include "TempFolder.h"

#include "kit/base/Patience.h"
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

// How the server's replies come.
struct Replies {
    // Each held back until the next release, one each this much real time, as a slow server sends them.
    std::chrono::milliseconds heldBack{0};
    // The home's goods list kept for this much real time by a machine that lets what sends it run
    // only then: the wait for the root screen to come to rest sees nothing move all that time.
    double starvedSeconds = 0;
};

class WalkClockTest : public testing_support::ScreenTest {
protected:
    // The walks' waits for quiet give up once nothing has moved for a second of the time they had: a
    // reply a starved machine keeps for longer must not end them.
    static constexpr double QuietWait = 1;

    // Walks the first-run pages and the home page on a fresh app and a fresh server.
    Walked walk(Replies replies) {
        if (m_walked++ > 0) {
            host().terminate();
            restartServer();
        }
        headless::HostOptions options = headless::walkHostOptions();
        options.writePictures = false;
        options.quietWaitSeconds = QuietWait;
        launchWith([] { return std::make_shared<AppDelegate>(); }, options);
        Walked walked;
        host().setBeforeWritingScreen([&](const std::filesystem::path& file) {
            auto shown = host().snapshot();
            walked.pictures[file.stem().string()] = shown ? shown->pngData().value_or("") : "";
        });
        std::atomic<bool> done = false;
        std::thread slowServer;
        if (replies.heldBack.count() > 0) {
            server().holdEveryRoute();
            slowServer = std::thread([&] {
                while (!done) {
                    std::this_thread::sleep_for(replies.heldBack);
                    releaseReplies();
                }
            });
        } else if (replies.starvedSeconds > 0) {
            holdServerReply(StarvedRoute);
            slowServer = std::thread([&] { starveReply(replies.starvedSeconds, done); });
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
    static constexpr const char* StarvedRoute = "Goods/getTjGoodsList";

    // Once the starved route's request has come, what lets its reply go is starved for `seconds`.
    void starveReply(double seconds, const std::atomic<bool>& done) {
        auto arrived = [&] {
            auto requests = server().requests();
            return std::any_of(requests.begin(), requests.end(), [](const devserver::ReceivedRequest& request) {
                return request.controller + "/" + request.action == StarvedRoute;
            });
        };
        {
            kit::Patience::Bystander lookingOut;
            while (!done && !arrived()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        testing_support::BusyCore busy(seconds);
        busy.starveHere();
        busy.spend(0.1);
        server().clearReplies();
        releaseReplies();
    }

    int m_walked = 0;
};

TEST_F(WalkClockTest, RepliesHeldBackOrStarvedChangeNoTimestampAndNoPictureOfTheWalk) {
    const Walked quick = walk({});
    ASSERT_FALSE(quick.requests.empty());
    ASSERT_TRUE(quick.pictures.count("07-root-screen")) << "the root screen, with the group buys' time left";
    for (Replies replies : {Replies{std::chrono::milliseconds(100)}, Replies{{}, 3 * QuietWait}}) {
        SCOPED_TRACE(replies.heldBack.count() > 0 ? "held back" : "starved");
        const Walked slow = walk(replies);
        EXPECT_EQ(onlyIn(slow.requests, quick.requests), std::vector<std::string>{}) << "sent only when slow";
        EXPECT_EQ(onlyIn(quick.requests, slow.requests), std::vector<std::string>{}) << "sent only when quick";
        EXPECT_EQ(slow.pictures.size(), quick.pictures.size());
        for (const auto& [name, picture] : quick.pictures) {
            auto same = slow.pictures.find(name);
            EXPECT_TRUE(same != slow.pictures.end() && same->second == picture) << name << " differs";
        }
    }
}

} // namespace

} // namespace walk_clock_test
