// The activity card as a person reads it: its texts, colours and picture for each status, its
// countdown as the clock runs, and a row reused for another activity; and the star rating shown
// and set by touch.
#include "ActivityCellView.h"
#include "StarsView.h"
#include "WSActivityModel.h"

#include "WindowTest.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Color.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace activity_card_test {

namespace {

using kit::ui::Color;

// Red and Grey are the two countdown colours. Grey also marks the name and status texts of an
// ended activity, so one constant serves several tests.
const Color Red = Color::fromRGB(228, 44, 49);
const Color Grey = Color::fromRGB(153, 153, 153);

// Each test gets its own card, already in the window. A test fills it through setAcModel with a
// record from activity(), then reads the labels. Filling the same card twice stands for a list
// reusing its row.
class ActivityCardTest : public testing_support::WindowTest {
protected:
    ActivityCardTest() {
        card = ActivityCellView::initWithFrame({0, 0, 320, 100});
        window->addSubview(card);
    }
    // Reads the app's clock, the one advance() moves, so start times are relative to the test's
    // time. The tests begin at 09:00, which is why a start 1800 seconds ahead reads 09:30.
    static double now() { return kit::AppContext::current().now(); }
    // An activity of "小鹿" (#9001, 50 yuan in 10 envelopes) with these flags and times.
    static std::shared_ptr<WSActivityModel> activity(kit::Value flags) {
        // The defaults describe an open activity starting in half an hour that the viewer has not
        // joined.
        kit::Value entry = {{"id", 9001},
                            {"ac_ids", 7001},
                            {"zu_ws_uid", 501},
                            {"ws_nick_name", "小鹿"},
                            {"start_time", now() + 1800},
                            {"total_money", 50},
                            {"hongbao_num", 10}};
        // Flags overwrite defaults of the same key and add the rest, so {"start_time", x} moves
        // the start while {"is_over", 1} only adds a field.
        entry.update(flags);
        auto record = WSActivityModel::initWithDic(entry);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // can't be used in a function that returns one.
        EXPECT_TRUE(record);
        return record;
    }
    // The star view may be null on a card that has not needed it, so the pointer is tested before
    // its visibility.
    bool showsStars() const { return card->starView() && shows(card->starView()); }

    std::shared_ptr<ActivityCellView> card;
};

TEST_F(ActivityCardTest, AnOpenActivityShowsItsAmountStartAndCountdown) {
    // The name line takes its number from id (9001), not from ac_ids (7001). The countdown is 1800
    // seconds, hence 00:30:00.
    card->setAcModel(activity({{"start_time", now() + 1800}}));
    EXPECT_EQ(card->name_label()->text(), "小鹿的红包活动 #9001");
    EXPECT_EQ(card->money_label()->text(), "50元 分10份");
    EXPECT_EQ(card->lb_money_label()->displayedText(), "50元");
    EXPECT_EQ(card->startTime_label()->text(), "开抢时间 今天 09:30");
    EXPECT_EQ(card->lb_time_label()->text(), "今09:30") << "the picture drops the day's \"天 \"";
    EXPECT_EQ(card->countdownLabel()->text(), "距离开抢还剩 00:30:00");
    EXPECT_EQ(card->countdownLabel()->textColor(), Red) << "under an hour left shows in red";
    EXPECT_EQ(card->status_label()->text(), "");
    EXPECT_EQ(card->pictureName(), "lb_normal.png");

    advance(1);
    // The test calls the refresh itself after moving the clock by a second: 1800 - 1 = 1799
    // seconds, which is 29 minutes 59.
    card->refreshCountDownAction();
    EXPECT_EQ(card->countdownLabel()->text(), "距离开抢还剩 00:29:59");
}

TEST_F(ActivityCardTest, TheCountdownTurnsGreyWithAnHourOrMoreLeftAndStaysOnceStarted) {
    struct Case {
        double startIn;
        const char* shown;
        Color colour;
    };
    // Hours are not split into days, so 2 * 86400 seconds read as 48:00:00. Below a minute the
    // minutes are a single 0, so 59 seconds read 00:0:59, and a change to the padding would break
    // this row.
    const Case cases[] = {
        {5400, "距离开抢还剩 01:30:00", Grey},
        {2 * 86400, "距离开抢还剩 48:00:00", Grey},
        {59, "距离开抢还剩 00:0:59", Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        card->setAcModel(activity({{"start_time", now() + c.startIn}}));
        EXPECT_EQ(card->countdownLabel()->text(), c.shown);
        EXPECT_EQ(card->countdownLabel()->textColor(), c.colour);
    }
    // The last case started 59 seconds ahead, so 60 seconds put the clock one second past the
    // start. Refreshing then must neither count below zero nor clear the label.
    advance(60);
    card->refreshCountDownAction();
    EXPECT_EQ(card->countdownLabel()->text(), "距离开抢还剩 00:0:59") << "a passed start keeps the last text";

    // Filling the row differs from refreshing it: a start already passed empties the label, which
    // still held 00:0:59 from the previous activity.
    card->setAcModel(activity({{"start_time", now() - 10}}));
    EXPECT_EQ(card->countdownLabel()->text(), "") << "a refilled row keeps no other activity's countdown";
}

TEST_F(ActivityCardTest, EachStatusShowsItsTextAndPicture) {
    const double full = now() - 600; // 08:50 today
    struct Case {
        const char* name;
        kit::Value flags;
        const char* status;
        const char* picture;
        const char* startLine;
    };
    // The rows fix which flag wins. is_over gives the finished picture and the end line; otherwise
    // full_time gives the full picture. With is_for_me at 1, a full activity reads as failed
    // unless is_copy is set, and a failed one goes back to the start line. Ended rows keep the
    // default start of 09:30, still ahead of the clock, so the flag and not the time decides that
    // an activity is over.
    const Case cases[] = {
        {"joined", {{"is_for_me", 1}}, "进行中", "lb_normal.png", "开抢时间 今天 09:30"},
        {"full, not in it", {{"full_time", full}}, "", "lb_full.png", "满员于 今天 08:50"},
        {"full, copied in time",
         {{"is_for_me", 1}, {"full_time", full}, {"is_copy", 1}},
         "",
         "lb_full.png",
         "满员于 今天 08:50"},
        {"task failed", {{"is_for_me", 1}, {"full_time", full}}, "任务失败", "lb_full.png", "开抢时间 今天 09:30"},
        {"completed", {{"is_for_me", 2}}, "已完成", "lb_normal.png", "开抢时间 今天 09:30"},
        {"open", {{"is_for_me", 0}}, "", "lb_normal.png", "开抢时间 今天 09:30"},
        {"ended, completed", {{"is_over", 1}, {"is_for_me", 2}}, "已完成", "lb_finished.png", "结束于 今天 09:30"},
        {"ended, failed", {{"is_over", 1}, {"is_for_me", 1}}, "任务失败", "lb_finished.png", "结束于 今天 09:30"},
        {"ended, not joined", {{"is_over", 1}}, "", "lb_finished.png", "结束于 今天 09:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card->setAcModel(activity(c.flags));
        EXPECT_EQ(card->status_label()->text(), c.status);
        EXPECT_EQ(card->pictureName(), c.picture);
        EXPECT_EQ(card->startTime_label()->text(), c.startLine);
        // The grey texts go with the finished picture, so the expected colour is derived from that
        // column. The std::string makes this a comparison of characters, not of two pointers.
        bool ended = std::string(c.picture) == "lb_finished.png";
        EXPECT_EQ(card->name_label()->textColor(), ended ? Grey : Color::black());
        EXPECT_EQ(card->status_label()->textColor(), ended ? Grey : Color::fromRGB(85, 85, 85));
    }
}

// The server's average comes with as many decimals as it has; the card shows it as the seller's
// header does, whole within its label.
TEST_F(ActivityCardTest, AnEndedActivitysScoreShowsWithOneDecimalAtMost) {
    // Both 4.35 values lie slightly below 4.35 in binary (the float is about 4.3499999), so plain
    // rounding to one decimal would give 4.3. The card must show 4.4 for both. A whole score drops
    // its decimal, and 0 means nobody has rated yet.
    struct Case {
        double score;
        const char* shown;
    } cases[] = {
        {13.0 / 3, "（4.3 分）"}, {4.35, "（4.4 分）"}, {static_cast<float>(4.35), "（4.4 分）"},
        {5, "（5 分）"},          {0, "（暂无评分）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        card->setAcModel(activity({{"is_over", 1}, {"avg_score", c.score}}));
        // A single visible line equal to the full text shows that the label neither wraps nor cuts
        // it.
        EXPECT_EQ(card->star_label()->visibleLines(), std::vector<std::string>{c.shown});
    }
}

TEST_F(ActivityCardTest, AnEndedActivityShowsItsRatingUntilTheRowShowsAnotherActivity) {
    // One card is filled three times here: ended with a rating, ended without one, then open. Each
    // fill must undo what the one before left behind.
    card->setAcModel(activity({{"is_over", 1}, {"avg_score", 3.5}, {"screen_count", 4}}));
    // ASSERT, since the next line dereferences the star view.
    ASSERT_TRUE(showsStars());
    EXPECT_DOUBLE_EQ(card->starView()->score(), 3.5);
    EXPECT_EQ(card->star_label()->text(), "（3.5 分）");
    EXPECT_TRUE(shows(card->photos_label()));
    EXPECT_EQ(card->photos_label()->text(), "截图:4张");
    EXPECT_FALSE(shows(card->countdownLabel()));
    EXPECT_FALSE(shows(card->lb_time_label()));
    EXPECT_EQ(card->name_label()->textColor(), Grey);
    EXPECT_GT(card->money_label()->frame().origin.y, card->starView()->frame().origin.y)
        << "the money line moves below the stars";

    // This record has no screen_count, so the photo label must be emptied rather than keep the
    // four pictures of the previous activity.
    card->setAcModel(activity({{"is_over", 1}, {"avg_score", 0}}));
    EXPECT_EQ(card->star_label()->text(), "（暂无评分）");
    EXPECT_EQ(card->starView()->score(), 0);
    EXPECT_EQ(card->photos_label()->text(), "");

    // The money line's usual place is y = 13 + 22 + 3 = 38. Checking the exact value shows that
    // the shift made for the stars is fully taken back.
    double moneyBelowName = 13 + 22 + 3;
    card->setAcModel(activity({{"is_for_me", 0}}));
    EXPECT_FALSE(showsStars());
    EXPECT_FALSE(shows(card->star_label()));
    EXPECT_FALSE(shows(card->photos_label()));
    EXPECT_TRUE(shows(card->countdownLabel()));
    EXPECT_TRUE(shows(card->lb_time_label()));
    EXPECT_EQ(card->name_label()->textColor(), Color::black());
    EXPECT_EQ(card->money_label()->frame().origin.y, moneyBelowName);
}

TEST_F(ActivityCardTest, ThePreviewsCardShowsNoStatus) {
    // Set before the model is filled in. The same record shows 进行中 on a list card, so a hidden
    // label here comes from this switch and not from an empty status.
    card->setIsList(false);
    card->setAcModel(activity({{"is_for_me", 1}}));
    EXPECT_FALSE(shows(card->status_label()));
}

class StarsViewTest : public testing_support::WindowTest {
protected:
    // The filled share of each star from left to right, 0 for empty and 1 for full, so one vector
    // compares the whole row.
    static std::vector<double> percents(const StarsView& stars) {
        std::vector<double> shown;
        for (const auto& star : stars.starViewArr()) {
            shown.push_back(star->percent());
        }
        return shown;
    }
};

TEST_F(StarsViewTest, AScoreFillsWholeStarsAndPartOfTheNext) {
    auto stars = StarsView::initWithStarSize({13, 13}, 2.5, 5);
    // Five stars of 13 and four gaps of 2.5 make 65 + 10 = 75.
    EXPECT_EQ(stars->frame(), (kit::ui::Rect{0, 0, 75, 13}));
    EXPECT_EQ(percents(*stars), (std::vector<double>{1, 1, 1, 1, 1})) << "a new row shows full stars";
    struct Case {
        double score;
        double stored;
        std::vector<double> shown;
    };
    // A score of 3.5 gives three full stars, a half and an empty one. Scores outside 0 to 5 are
    // clamped when stored, not just when drawn: 7 is kept as 5 and -1 as 0.
    const Case cases[] = {
        {3.5, 3.5, {1, 1, 1, 0.5, 0}},
        {7, 5, {1, 1, 1, 1, 1}},
        {-1, 0, {0, 0, 0, 0, 0}},
        {2, 2, {1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        stars->setScore(c.score);
        EXPECT_DOUBLE_EQ(stars->score(), c.stored);
        EXPECT_EQ(percents(*stars), c.shown);
    }
}

TEST_F(StarsViewTest, TouchingTheStarsSetsTheScore) {
    // With stars of 30 and gaps of 10, star n (from 0) covers x from 40n to 40n + 30, and the row
    // is 5 * 30 + 4 * 10 = 190 wide.
    auto stars = StarsView::initWithStarSize({30, 30}, 10, 5);
    stars->setFrame({10, 100, 190, 30});
    window->addSubview(stars);
    stars->setScore(1);
    struct Case {
        double x; // in the stars' own coordinates
        bool decimals;
        double score;
        std::vector<double> shown;
    };
    // x = 110 is the right edge of the third star (80 to 110) and still counts for it. With
    // decimals, 95 lies 15 of 30 into that star, giving 2.5, and 175 lies 15 into the fifth,
    // giving 4.5. The order matters: the gap at 35 expects the drawing left by the row before it.
    const Case cases[] = {
        {110, false, 3, {1, 1, 1, 0, 0}},
        {81, false, 3, {1, 1, 1, 0, 0}},
        {0, false, 1, {1, 0, 0, 0, 0}},
        {95, true, 2.5, {1, 1, 0.5, 0, 0}},
        {175, true, 4.5, {1, 1, 1, 1, 0.5}},
        {35, false, 0, {1, 1, 1, 1, 0.5}}, // a gap: no score, the stars stay as drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        stars->setSupportDecimal(c.decimals);
        // The view's origin is (10, 100), so 10 is added to x, and y = 115 is the middle of the
        // row.
        tap({10 + c.x, 115});
        EXPECT_DOUBLE_EQ(stars->score(), c.score);
        EXPECT_EQ(percents(*stars), c.shown);
    }

    stars->setSupportDecimal(false);
    // In the view's own coordinates the finger goes from 5, in the first star, to 135, in the
    // fourth (120 to 150).
    drag({15, 115}, {145, 115});
    EXPECT_DOUBLE_EQ(stars->score(), 4) << "sliding ends on the star the finger left";

    stars->setSelectable(false);
    // This touch lands at x = 10 on the first star and would give 1 if touches still counted.
    tap({20, 115});
    EXPECT_DOUBLE_EQ(stars->score(), 4) << "a read-only rating ignores touches";
}

} // namespace

} // namespace activity_card_test
