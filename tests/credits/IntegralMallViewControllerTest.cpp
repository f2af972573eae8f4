// The older gift mall screen as a person uses it: the cached gifts then the server's, rows shown in
// place and in day colours, a touch on the list hiding the tip bar, the exchange records on the
// right button, and an exchange reported to its opener with the lowered count shown on return.
#include "account/LoginScreenTest.h"

#include "credits/CreditMallView.h"
#include "credits/ExchRecodViewController.h"
#include "credits/IntegralMallViewController.h"

#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace integral_mall_view_controller_test {

namespace {

constexpr const char* GiftList = "ScoreTask/getRewardGiftList";

class ScoreListener : public IntegralMallDelegate {
public:
    // Keeps the gift itself and not a copy, so a test can check that the opener is handed the same
    // object the list holds.
    void refreshUserScore(const std::shared_ptr<GiftModel>& gift) override { exchanged.push_back(gift); }
    std::vector<std::shared_ptr<GiftModel>> exchanged;
};

class IntegralMallViewControllerTest : public account_tests::LoginScreenTest {
protected:
    std::shared_ptr<IntegralMallViewController> openMall() {
        auto screen = std::make_shared<IntegralMallViewController>();
        // The delegate is set before the push, so that it is in place for whatever the screen
        // reports once it is open.
        screen->setDelegate(listener);
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    // A gift with fixed id, level and score; the tests vary just the title they look for and the
    // count left.
    static std::shared_ptr<GiftModel> gift(const char* title, int64_t count) {
        auto record = GiftModel::initInte();
        record->inteID = 77;
        record->inteTitle = title;
        record->inteLevel = 1;
        record->inteNum = count;
        record->inteScore = 30;
        return record;
    }

    std::shared_ptr<ScoreListener> listener = std::make_shared<ScoreListener>();
};

TEST_F(IntegralMallViewControllerTest, TheCachedGiftsShowThenTheServersInDayColoursWithoutSlideIn) {
    // Night mode is switched on so that the day colour checked below proves the mall ignores the
    // setting.
    kit::AppContext::current().settings().setBool("nightMode", true);
    // The cache is filled before the screen opens and the server's answer is held, so the old
    // title can come from nowhere but the cache.
    CreditMallView::keyedArchiverInteArray({gift("上次的礼品", 3)});
    holdReply(GiftList);
    auto screen = openMall();
    EXPECT_EQ(screen->title(), "积分商城");
    EXPECT_TRUE(isShowing("上次的礼品"));
    EXPECT_EQ(screen->mallView()->backgroundColor(), kit::ui::Color::fromRGB(239, 239, 244)) << "no night colours";

    ASSERT_TRUE(waitForRequests(GiftList));
    releaseReplies();
    // The server's list replaces the cached gift rather than joining it, which is why the old
    // title must be gone.
    ASSERT_TRUE(waitForText("10元话费充值卡"));
    EXPECT_FALSE(isShowing("上次的礼品"));
    // One gift went into the cache above and five are there now, so the reply was also written
    // back for the next opening.
    EXPECT_EQ(CreditMallView::getInteArray()->size(), 5u) << "the shared cache";
    auto& table = *screen->mallView()->tableView();
    // The list is scrolled by 60 points first, because rows must not slide in after a scroll
    // either.
    table.setContentOffset({0, 60});
    EXPECT_FALSE(screen->mallView()->slidesRowsIn());

    screen->mallView()->header()->beginRefreshing();
    ASSERT_TRUE(waitForRequests(GiftList, 2)) << "a pull-down asks again";
}

TEST_F(IntegralMallViewControllerTest, ATouchOnTheListHidesTheTipBar) {
    auto screen = openMall();
    ASSERT_TRUE(waitForText("10元话费充值卡"));
    Utils::shareUtils()->showTipBarViewWithTip("哎呀，网络不给力，稍后试试吧", 64);
    // Checked before the tap, so the last line proves that the tap hid the bar and not that it
    // never showed.
    ASSERT_TRUE(Utils::shareUtils()->isShowingTip());
    ASSERT_TRUE(host().tap(screen->mallView()->tableView()));
    EXPECT_FALSE(Utils::shareUtils()->isShowingTip());
}

TEST_F(IntegralMallViewControllerTest, TheRightButtonOpensTheExchangeRecordsOnEveryTap) {
    auto screen = openMall();
    auto button = screen->navigationItem().rightBarButtonItem()->customView();
    // Two rounds, as a button that worked once and then stayed blocked after the return would pass
    // with one.
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(host().tap(button));
        transition();
        EXPECT_TRUE(std::dynamic_pointer_cast<ExchRecodViewController>(appNav()->topViewController())) << tap;
        appNav()->popViewController(true);
        transition();
    }
}

TEST_F(IntegralMallViewControllerTest, AnExchangeTellsTheOpenerAndTheLoweredCountShowsOnReturn) {
    CreditMallView::keyedArchiverInteArray({gift("话费卡", 2)});
    // Held to the end of the test, so the server's own count cannot overwrite the lowered one
    // before it is checked.
    holdReply(GiftList);
    auto screen = openMall();
    ASSERT_TRUE(tapText("话费卡"));
    transition();
    ASSERT_NE(appNav()->topViewController(), screen) << "the gift's page";

    // The pointer is shared with the mall's list, so lowering the count here changes the row's
    // gift as well: 2 becomes 1.
    std::shared_ptr<GiftModel> exchanged = screen->mallView()->integralArray()[0];
    exchanged->inteNum -= 1; // as the gift page lowers it
    // Called directly in place of a real exchange. It has to pass the gift on to the delegate and
    // ask for the list again, both checked below.
    screen->mallView()->excSuccess(exchanged);
    ASSERT_EQ(listener->exchanged.size(), 1u);
    EXPECT_EQ(listener->exchanged[0], exchanged);
    EXPECT_TRUE(waitForRequests(GiftList, 2)) << "the list asks again";

    appNav()->popViewController(true);
    transition();
    // The count 1 comes from the shared gift, since the replies are still held; the row has to be
    // drawn again on return to show it.
    EXPECT_TRUE(isShowing("数量：1")) << "before the server answers";
    ASSERT_TRUE(waitForRequests(GiftList, 2));
    releaseReplies();
}

} // namespace

} // namespace integral_mall_view_controller_test
