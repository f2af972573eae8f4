// The network notifier as a person meets it: the no-network tip when the network goes, the lists
// told to reload when it comes back, and the data-saving offer on the first cellular network.
#include "MMNetworkNotifcator.h"

#include "ServerAppFixture.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/net/Reachability.h"

namespace mm_network_notifcator_test {

namespace {

using kit::NetworkStatus::Cellular;
using kit::NetworkStatus::NotReachable;
using kit::NetworkStatus::WiFi;

class MMNetworkNotifcatorTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        // Set before monitoring starts, so that the first report is WiFi whatever network the test
        // machine has.
        kit::Reachability::shared()->setStatusForTesting(WiFi);
        MMNetworkNotifcator::sharedNotifcator()->startMonitoringNetwork();
        // Listening begins before settle delivers the first report. The count of 0 checked later
        // therefore also shows that a first report of WiFi does not post "GetData"; only a return
        // from no network does.
        observeGetData();
        host().settle();
    }
    void observeGetData() {
        m_getData = host().context().notifications().addObserver("GetData",
                                                                 [this](const kit::Notification&) { ++getDataPosts; });
    }
    void networkBecomes(int status) {
        kit::Reachability::shared()->setStatusForTesting(status);
        // The status reaches the notifier when the loop settles, not at the moment it is set.
        host().settle();
        host().advance(1); // the tip bar's slide
    }
    bool tipShows() const { return host().isShowing(MMNetworkNotifcator::NoNetworkTip); }

    int getDataPosts = 0;
    kit::ObserverToken m_getData;
};

TEST_F(MMNetworkNotifcatorTest, LosingTheNetworkShowsTheTipAndItsReturnReloadsTheLists) {
    auto notifcator = MMNetworkNotifcator::sharedNotifcator();
    EXPECT_EQ(notifcator->netStatus(), WiFi);
    EXPECT_FALSE(tipShows());

    networkBecomes(NotReachable);
    EXPECT_EQ(notifcator->netStatus(), NotReachable);
    EXPECT_TRUE(tipShows());
    EXPECT_FALSE(notifcator->networkConnection());
    // Losing the network must not reload the lists; the single post comes with the next change.
    EXPECT_EQ(getDataPosts, 0);

    networkBecomes(WiFi);
    EXPECT_EQ(getDataPosts, 1) << "the lists reload once the network is back";
    EXPECT_TRUE(notifcator->networkConnection());
    EXPECT_FALSE(tipShows());
    EXPECT_FALSE(notifcator->showNotNetLabel()) << "no tip while the status bar shows a network";
}

TEST_F(MMNetworkNotifcatorTest, UntilTheFirstReportTheStatusBarAloneDecides) {
    auto notifcator = MMNetworkNotifcator::sharedNotifcator();
    kit::Reachability::shared()->setStatusForTesting(NotReachable);
    // The fixture has already had a WiFi report. Starting again forgets it, and the status is -1
    // until the loop delivers a new one.
    notifcator->startMonitoringNetwork();
    EXPECT_EQ(notifcator->netStatus(), -1);
    EXPECT_FALSE(notifcator->networkConnection()) << "the status bar shows no network";
    EXPECT_TRUE(notifcator->showNotNetLabel());
    host().settle();
    EXPECT_EQ(notifcator->netStatus(), NotReachable);
}

TEST_F(MMNetworkNotifcatorTest, TheDataSavingOfferShowsOnceAndItsAnswerChoosesThePictures) {
    // Starts true, the opposite of what the tap should send, so a notification that never came
    // would fail the check below.
    bool chosenBig = true;
    auto pattern = host().context().notifications().addObserver(
        "changeimagePattern", [&](const kit::Notification& n) { chosenBig = *n.objectAs<bool>(); });
    networkBecomes(Cellular);
    ASSERT_TRUE(host().isShowing("当前处于3G/4G网络，是否为你切换到省流量模式"));
    EXPECT_TRUE(host().isShowing("温馨提示"));
    // Stored as soon as the offer shows, before any answer is given.
    EXPECT_TRUE(host().context().settings().boolForKey("YetRemindNet"));
    ASSERT_TRUE(host().tapText("小图模式"));
    host().advance(1);
    EXPECT_FALSE(host().isShowing("温馨提示"));
    EXPECT_FALSE(chosenBig);
    EXPECT_FALSE(host().context().settings().boolForKey("kSwitchStatus"));

    // Never again on this installation, also after a relaunch.
    networkBecomes(WiFi);
    networkBecomes(Cellular);
    EXPECT_FALSE(host().isShowing("温馨提示"));
    ASSERT_TRUE(host().relaunch());
    // The fixture's set-up does not run again for the relaunched app, so the status and the
    // monitoring are started by hand.
    kit::Reachability::shared()->setStatusForTesting(Cellular);
    MMNetworkNotifcator::sharedNotifcator()->startMonitoringNetwork();
    host().settle();
    // Shows that the cellular report did arrive; without this, a missing offer could just mean
    // that nothing had been reported yet.
    EXPECT_EQ(MMNetworkNotifcator::sharedNotifcator()->netStatus(), Cellular);
    EXPECT_FALSE(host().isShowing("温馨提示"));
}

TEST_F(MMNetworkNotifcatorTest, AFailedLoginTipHidesAfterTwoSeconds) {
    MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
    // Long enough for the tip to have slid in and still be within its two seconds; the next three
    // seconds take it well past them.
    host().advance(0.6);
    EXPECT_TRUE(tipShows());
    host().advance(3);
    EXPECT_FALSE(tipShows());
}

} // namespace

} // namespace mm_network_notifcator_test
