// The two reminder strips (the reminder goods cell's and the reminder detail's) as a person taps
// them: one toggle rule for both, told by the toast, the reminder table and the button, and the
// texts each strip shows for the time before, during and after the sale.
#include "watch/reminders/DetailTimeSet.h"
#include "watch/reminders/RemindTimeSet.h"

#include "ScreenTest.h"

#include "goods/ComingSaleClock.h"
#include "net/MMReplyEnvelope.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/AppContext.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

namespace reminder_strips_test {

namespace {

using kit::ui::Button;
using kit::ui::Label;

// Counts the toSpike calls it gets. The count runs on through a whole test, so a case compares the
// number before and after its tap instead of expecting an absolute value.
class SpikeListener : public RemindTimeSetDelegate {
public:
    void toSpike() override { ++spikes; }
    int spikes = 0;
};

// What a test reads of either strip.
struct Strip {
    std::shared_ptr<kit::ui::View> view;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> time;
    std::shared_ptr<Button> button;
};

class ReminderStripsTest : public testing_support::ScreenTest {
protected:
    // An empty screen is enough: show() adds each strip straight to the view of the top view
    // controller.
    void SetUp() override {
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    }
    double now() const { return host().clock().now(); }
    // Both offsets are seconds from the host's clock, negative for the past: -60 and 3600 give a
    // sale that began a minute ago and ends in an hour. Each call takes a new feed_id, so a
    // reminder left in the table by one case never counts for the goods of the next.
    std::shared_ptr<GoodsModel> goods(double startsIn, double endsIn = 86400) {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = ++m_lastID;
        item->title = "加厚羊羔绒连帽卫衣";
        item->publish_time = int64_t(now() + startsIn);
        item->goods_endtime = int64_t(now() + endsIn);
        return item;
    }
    // The strip on the screen, showing the goods.
    Strip show(bool detail, const std::shared_ptr<GoodsModel>& item) {
        // The strip stays on this controller's view until clear() removes it, so a test that shows
        // several must clear each one before the next.
        auto screen = nav()->topViewController();
        if (detail) {
            auto strip = DetailTimeSet::initWithFrame({0, 100, 320, DetailTimeSet::Height});
            screen->view()->addSubview(strip);
            strip->setGoods(item);
            return {strip, strip->lbTitle(), strip->lbTime(), strip->btnSet()};
        }
        auto strip = RemindTimeSet::initWithPoint({0, 100});
        // Only the cell's strip gets the listener. The detail strip has none here, which is why no
        // case expects a spike from it.
        strip->setDelegate(listener);
        screen->view()->addSubview(strip);
        strip->setGoods(item);
        return {strip, strip->lbTitle(), strip->lbTime(), strip->btnSet()};
    }
    static bool hasReminder(const std::shared_ptr<GoodsModel>& item) { return ComingSaleClock::hasReminder(item); }
    // A reminder set earlier: its row and its notification.
    void remind(const std::shared_ptr<GoodsModel>& item) {
        // Both halves are needed for a complete reminder: the cancel test checks afterwards that
        // hasReminder() is false and that no notification is left scheduled.
        MMDBManager::sharedManager()->insertOneNoticeOfGoods(item);
        kit::LocalNotification reminder;
        // Five minutes before the sale: for a sale 3600 s away it fires in 3300 s, and for one 299
        // s away the fire time has just passed.
        reminder.fireDate = double(item->publish_time) - 300;
        reminder.userInfo = kit::Value{{"goodsID", item->feed_id}};
        kit::NotificationService::shared()->schedule(reminder);
    }
    // Lets the toast go and takes the strip off the screen.
    void clear(const Strip& strip) {
        // Neighbouring cases can expect the same toast, such as StartingToast, so one still on the
        // screen would let the next case pass without showing its own.
        advance(3);
        strip.view->removeFromSuperview();
    }

    std::shared_ptr<SpikeListener> listener = std::make_shared<SpikeListener>();

private:
    int64_t m_lastID = 100;
};

TEST_F(ReminderStripsTest, BothStripsToggleByOneRule) {
    // The toast decides which branch is checked: with a text the tap must act at once and ask
    // nothing, with null it must ask and change nothing yet.
    struct Case {
        const char* name;
        double startsIn;
        double endsIn;
        bool reminded;
        const char* toast; // none: the cancel question
        bool remindedAfter;
        bool spikes; // the cell's strip tells its owner
    };
    // The pairs at 299 and 300 s pin the limit: without a reminder, a tap at 299 s only says that
    // the sale is starting, while at 300 s it still sets one. With a reminder, an hour away asks
    // first and 299 s cancels without asking.
    const std::vector<Case> cases{
        {"a reminder, the sale an hour away: asked first", 3600, 86400, true, nullptr, true, false},
        {"a reminder, the sale in 299 s: cancelled at once", 299, 86400, true, ComingSaleClock::StartingToast, false,
         false},
        {"no reminder, the sale running", -60, 3600, false, ComingSaleClock::StartedToast, false, true},
        {"no reminder, the sale ended", -7200, -60, false, ComingSaleClock::EndedToast, false, false},
        {"no reminder, the sale in 299 s", 299, 86400, false, ComingSaleClock::StartingToast, false, false},
        {"no reminder, the sale in 300 s: set", 300, 86400, false, ComingSaleClock::SetToast, true, false},
    };
    // Twelve runs share one fixture, screen and listener, so every run has to leave the screen
    // empty for the next.
    for (bool detail : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(detail ? "detail strip: " : "cell strip: ") + c.name);
            auto item = goods(c.startsIn, c.endsIn);
            if (c.reminded) {
                // The reminder goes in before the strip is shown, so the strip meets it when it is
                // given its goods.
                remind(item);
            }
            Strip strip = show(detail, item);
            int spikes = listener->spikes;
            ASSERT_TRUE(host().tap(strip.button));
            if (c.toast) {
                EXPECT_TRUE(isShowing(c.toast));
                EXPECT_FALSE(isShowing(ComingSaleClock::CancelQuestion));
            } else {
                EXPECT_TRUE(isShowing(ComingSaleClock::CancelQuestion));
                // The question is removed unanswered, so the reminder must still be there at the
                // check below, and no later case finds this question on the screen.
                host().find<MMCustomAlertView>()->removeViewFromSuperview();
            }
            EXPECT_EQ(hasReminder(item), c.remindedAfter);
            // Exactly one call for the cell's strip when the sale is running, and zero in every
            // other case, so a strip that tells its owner too often fails as well.
            EXPECT_EQ(listener->spikes - spikes, c.spikes && !detail ? 1 : 0);
            clear(strip);
        }
    }
}

TEST_F(ReminderStripsTest, TheCancelQuestionCancelsOnlyByItsButton) {
    for (bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "detail strip" : "cell strip");
        // An hour is well outside the last five minutes, where a tap would cancel without asking.
        auto item = goods(3600);
        remind(item);
        Strip strip = show(detail, item);
        EXPECT_EQ(strip.button->currentTitle(), detail ? DetailTimeSet::CancelButton : RemindTimeSet::CancelButton);

        ASSERT_TRUE(host().tap(strip.button));
        auto question = host().find<MMCustomAlertView>();
        ASSERT_TRUE(question);
        ASSERT_TRUE(question->closeBtn());
        ASSERT_TRUE(host().tap(question->closeBtn()));
        // Gives the question a second to go before the same strip is tapped again.
        advance(1);
        EXPECT_TRUE(hasReminder(item)) << "the close button leaves the reminder";

        ASSERT_TRUE(host().tap(strip.button));
        ASSERT_TRUE(tapText("确定"));
        advance(1);
        EXPECT_FALSE(hasReminder(item));
        // The list covers all goods, not just this one, so a notification left over from the first
        // pass would make the second fail.
        EXPECT_TRUE(kit::NotificationService::shared()->scheduled().empty());
        EXPECT_EQ(strip.button->currentTitle(), detail ? DetailTimeSet::RemindButton : RemindTimeSet::RemindButton);
        clear(strip);
    }
}

TEST_F(ReminderStripsTest, TheDetailStripCountsDownAndSaysWhenTheSaleIsNear) {
    // 7205 s is 2 h 0 min 5 s. The five extra seconds keep the countdown above two hours, and its
    // text drops them: "2时00分".
    auto item = goods(2 * 3600 + 5);
    Strip strip = show(true, item);
    auto detail = std::static_pointer_cast<DetailTimeSet>(strip.view);
    EXPECT_EQ(strip.title->text(), DetailTimeSet::CountdownTitle);
    EXPECT_EQ(strip.time->text(), "2时00分");
    EXPECT_EQ(strip.button->currentTitle(), DetailTimeSet::RemindButton);
    EXPECT_TRUE(strip.button->currentImage());

    // The last five minutes: no button picture, whatever the reminder.
    remind(item);
    // 7205 - 300 = 6905 s pass, which leaves five minutes. Below an hour the text changes from
    // hours and minutes to minutes and seconds.
    advance(2 * 3600 + 5 - 300);
    // The test calls both updates itself: countDown() for the time and refreshNotifiState() for
    // the button.
    detail->countDown();
    detail->refreshNotifiState();
    EXPECT_EQ(strip.time->text(), "5分00秒");
    EXPECT_EQ(strip.button->currentTitle(), DetailTimeSet::StartsSoonButton);
    EXPECT_FALSE(strip.button->currentImage());

    // From 300 s before the start, 400 s lead to 100 s after it, long before the sale's end a day
    // later, so the title must be the one for a running sale.
    advance(400);
    detail->countDown();
    EXPECT_EQ(strip.title->text(), DetailTimeSet::RunningTitle);
}

// Replies are handed straight to requestDidFinishLoading(), so each kind of answer is tried
// without a server.
TEST_F(ReminderStripsTest, TheCellStripTakesTheServersAnswerToAReminderRequest) {
    struct Case {
        const char* name;
        MMReplyEnvelope reply;
        const char* toast; // none: nothing said
        bool reminded;
    };
    // A refusal is told by its errno inside a 200 reply: 1635 has its own toast and 7 falls to the
    // general one. An unreadable body or a connection error says nothing, and errno 0 sets the
    // reminder even though data is null.
    const std::vector<Case> cases{
        {"too few credits", MMReplyEnvelope::fromReply(200, R"({"errno":1635,"errmsg":"x"})"),
         RemindTimeSet::NoCreditsToast, false},
        {"another refusal", MMReplyEnvelope::fromReply(200, R"({"errno":7,"errmsg":"x"})"),
         ComingSaleClock::SetFailedToast, false},
        {"no reply at all", MMReplyEnvelope::fromReply(200, "<html>"), nullptr, false},
        {"no connection", MMReplyEnvelope::fromError(kit::HttpError{}), nullptr, false},
        {"taken", MMReplyEnvelope::fromReply(200, R"({"errno":0,"errmsg":"","data":null})"), ComingSaleClock::SetToast,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = goods(3600);
        // The replies name no goods, so the reminder can only go to the goods the strip is showing
        // when the answer arrives.
        Strip strip = show(false, item);
        std::static_pointer_cast<RemindTimeSet>(strip.view)->requestDidFinishLoading(c.reply);
        for (const char* toast :
             {RemindTimeSet::NoCreditsToast, ComingSaleClock::SetFailedToast, ComingSaleClock::SetToast}) {
            // All three toasts are looked for each time, so an extra one fails too. The null test
            // comes first because a std::string must not be built from a null pointer.
            EXPECT_EQ(isShowing(toast), c.toast && std::string(toast) == c.toast) << toast;
        }
        EXPECT_EQ(hasReminder(item), c.reminded);
        EXPECT_EQ(strip.button->currentTitle(), c.reminded ? RemindTimeSet::CancelButton : RemindTimeSet::RemindButton);
        clear(strip);
    }
}

} // namespace

} // namespace reminder_strips_test
