// The tip bar and the toast as a person sees them on the key window, on the manual clock.
#include "WindowTest.h"

#include "HasNotNewGoodsView.h"
#include "MMIndicatorView.h"
#include "MMTimer.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/Pasteboard.h"
#include "kit/ui/TextLayout.h"

namespace tip_bar_and_toast_test {

using namespace kit::ui;

namespace {

// Works on the one tip bar that Utils owns, and reads its position and opacity as they are on
// screen in the middle of an animation.
class TipBarTest : public testing_support::WindowTest {
protected:
    std::shared_ptr<Utils> utils = Utils::shareUtils();
    std::shared_ptr<HasNotNewGoodsView> bar = utils->tipBarView();

    // The top edge as shown, taken from the animated centre less half the height. The frame would
    // give the end position as soon as an animation starts.
    double shownY() const { return bar->presentation().center.y - bar->bounds().size.height / 2; }
    // The text alone is not enough, as the bar may still be fading; the opacity must be
    // practically full.
    bool tipShows(const char* text) const { return host.isShowing(text) && bar->presentation().alpha > 0.99; }
};

TEST_F(TipBarTest, TheBarWaitsAboveTheWindowUnseen) {
    EXPECT_EQ(bar->window(), window.get());
    // Before its first tip the bar waits at -88, while after a tip it rests at -30. The difference
    // lets a later test see whether the bar was moved at all.
    EXPECT_EQ(bar->frame(), Rect(0, -88, 320, 30));
    EXPECT_EQ(bar->alpha(), 0);
    EXPECT_FALSE(utils->isShowingTip());
}

TEST_F(TipBarTest, ATipSlidesInStaysOneAndAHalfSecondsAndSlidesOut) {
    // The second argument is the y at which the bar's top edge comes to rest.
    utils->showTipBarViewWithTip("哎呀，网络不给力，稍后试试吧", 64);
    EXPECT_TRUE(utils->isShowingTip());
    host.advance(0.25);
    EXPECT_GT(shownY(), -88);
    EXPECT_LT(shownY(), 64) << "half way down after a quarter second";
    // The slide takes half a second, so the two quarters end it exactly.
    host.advance(0.25);
    EXPECT_DOUBLE_EQ(shownY(), 64);
    EXPECT_TRUE(tipShows("哎呀，网络不给力，稍后试试吧"));

    host.advance(0.95); // 1.45 s after the call
    EXPECT_TRUE(utils->isShowingTip());
    host.advance(0.05);
    EXPECT_FALSE(utils->isShowingTip()) << "the shared timer hides it after 1.5 s";
    host.advance(0.5);
    // -30 is the bar's own height above the window's top edge, just out of sight.
    EXPECT_DOUBLE_EQ(shownY(), -30);
    EXPECT_EQ(bar->presentation().alpha, 0);
    EXPECT_FALSE(host.isShowing("哎呀，网络不给力，稍后试试吧"));
}

TEST_F(TipBarTest, ASecondTipReplacesTheFirstAndGetsItsOwnTime) {
    utils->showTipBarViewWithTip("第一条", 64);
    host.advance(1);
    utils->showTipBarViewWithTip("第二条", 93);
    EXPECT_FALSE(host.isShowing("第一条"));
    // The first tip does not slide out: the bar jumps above the window and slides down from there
    // with the new text.
    EXPECT_DOUBLE_EQ(shownY(), -30) << "the first tip vanished at once";
    host.advance(0.5);
    EXPECT_TRUE(tipShows("第二条"));
    EXPECT_DOUBLE_EQ(shownY(), 93);
    // 0.5 + 0.95 = 1.45 s after the second call and 2.45 s after the first. The first tip's 1.5 s
    // would have ended half a second into the second tip.
    host.advance(0.95);
    EXPECT_TRUE(utils->isShowingTip()) << "the first tip's timer was replaced";
    host.advance(0.05);
    EXPECT_FALSE(utils->isShowingTip());
}

TEST_F(TipBarTest, ShowingATipLeavesTheListCountdownTicking) {
    auto list = std::make_shared<int>(0);
    MMTimer::sharedTimer()->setTargetAction(list, [list] { ++*list; });
    host.advance(60);
    EXPECT_EQ(*list, 1);

    utils->showTipBarViewWithTip("已经到底了", 64);
    host.advance(2);
    EXPECT_FALSE(utils->isShowingTip());
    // 60 + 2 + 298 = 360 s in all, which is six ticks of 60 s. A tip that restarted or replaced
    // the countdown would lead to fewer.
    host.advance(298);
    EXPECT_EQ(*list, 6) << "the countdown ticked on through the tip and after it";
}

TEST_F(TipBarTest, HidingAtOnceLeavesTheBarJustAboveTheWindowAndHidingTwiceDoesNothing) {
    utils->hideTipeAnimated(true);
    // Still at -88: hiding with no tip returns before it moves the bar to -30.
    EXPECT_EQ(bar->frame(), Rect(0, -88, 320, 30)) << "no tip: nothing happens";

    utils->showTipBarViewWithTip("复制成功", 64);
    host.advance(0.5);
    // Without animation the bar is in place at once, so the checks follow without moving the
    // clock.
    utils->hideTipeAnimated(false);
    EXPECT_FALSE(utils->isShowingTip());
    EXPECT_DOUBLE_EQ(shownY(), -30);
    EXPECT_EQ(bar->presentation().alpha, 0);
    host.advance(2); // the timer's later call finds no tip
    EXPECT_DOUBLE_EQ(shownY(), -30);
}

TEST_F(TipBarTest, ALongMessageGrowsThePictureAndLabelButNotTheBar) {
    // Twelve times nine characters, 108 in all, for the case where the height limit of 50 pt
    // matters.
    std::string longText;
    for (int i = 0; i < 12; ++i) {
        longText += "很长的一段提示文字";
    }
    struct Case {
        std::string text;
    } cases[] = {{"短"}, {"两行的提示：这一段文字比较长，在一行里放不下，需要换行显示"}, {longText}};
    for (const Case& c : cases) {
        utils->showTipBarViewWithTip(c.text, 64);
        // The expected height is measured with the same width, limit and font size as the bar's
        // text, so the test does not rest on fixed line heights.
        double measured = Utils::sizeWithString(c.text, {320, 50}, Font::system(13)).height;
        EXPECT_LE(measured, 50);
        EXPECT_DOUBLE_EQ(bar->imageView()->frame().size.height, measured + 10) << c.text;
        EXPECT_DOUBLE_EQ(bar->titleLabel()->frame().size.height, measured + 10) << c.text;
        // The bar's own frame stays at 30, so the picture and label of a longer tip reach out
        // below it.
        EXPECT_EQ(bar->frame().size.height, 30);
    }
    // The last two checks concern the long text, which the loop showed last. Its picture must grow
    // well past 30 but not over 60.
    EXPECT_LE(bar->imageView()->frame().size.height, 60) << "at most 50 + 10";
    EXPECT_GT(bar->imageView()->frame().size.height, 40);
}

TEST_F(TipBarTest, EveryLineOfALongTipLiesOnTheRedBar) {
    const std::string twoLines = "嘻嘻~小道消息:据说14:10会有“午场”等活动的新东东开抢哦";
    utils->showTipBarViewWithTip(twoLines, 64);
    advance(0.5);
    const double height = bar->titleLabel()->frame().size.height;
    ASSERT_GT(height, 36) << "the tip takes two lines";
    // Drawn at two pixels to the point, which is why the coordinates below are doubled.
    kit::ui::ImagePtr shown = window->render(2);
    ASSERT_TRUE(shown);
    // Samples the bar 2 pt inside its top edge, in the middle and 2 pt inside its bottom edge, all
    // 4 pt from the left. A background that covered just the first line would fail at the lower
    // points.
    for (double y : {64.0 + 2, 64 + height / 2, 64 + height - 2}) {
        Color red = shown->pixel(2 * 4, int(2 * y));
        // Limits on the channels are used instead of one exact colour, so a slightly different
        // shade of red still passes.
        EXPECT_GT(red.red, 0.8) << "at " << y;
        EXPECT_LT(red.green, 0.4) << "at " << y;
    }
}

TEST_F(TipBarTest, TheRandomTipIsTheNothingNewText) {
    utils->showRandomTipWithOrginY(64);
    host.advance(0.5);
    EXPECT_TRUE(tipShows(HasNotNewGoodsView::RandomTip));
}

class ToastTest : public testing_support::WindowTest {};

TEST_F(ToastTest, TheToastIsAsWideAsItsTextAndFadesInAndOutInTheMiddle) {
    struct Case {
        const char* text;
        double width;
    } cases[] = {{"复制成功了", 90}, {"ok", 36}, {"请输入正确的手机号码", 180}};
    // The toast takes 18 pt for each character, Latin or Chinese: 5 give 90, 2 give 36 and 10 give
    // 180. It is centred across the window, so a width of 90 starts at 160 - 45 = 115.
    for (const Case& c : cases) {
        Utils::showCusRe(c.text);
        auto toast = host.findText(c.text);
        ASSERT_TRUE(toast) << c.text;
        EXPECT_EQ(toast->frame(), Rect(160 - c.width / 2, 274 - 20, c.width, 40)) << c.text;
        // Lets this toast run out before the next one is shown.
        host.advance(3);
    }

    Utils::showCusRe("分享成功");
    auto toast = host.findText("分享成功");
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->presentation().alpha, 0);
    host.advance(0.2);
    EXPECT_EQ(toast->presentation().alpha, 0) << "fading in starts after 0.2 s";
    host.advance(0.2);
    EXPECT_EQ(toast->presentation().alpha, 1);
    host.advance(1.0);
    EXPECT_EQ(toast->presentation().alpha, 1) << "it stays a second";
    // Half of the 0.5 s fade. The whole course is 0.2 s wait, 0.2 s fade in, 1 s at full opacity
    // and 0.5 s fade out, 1.9 s together.
    host.advance(0.25);
    EXPECT_NEAR(toast->presentation().alpha, 0.5, 0.01) << "linear fade out";
    host.advance(0.3);
    EXPECT_FALSE(toast->window()) << "gone after about 1.9 s";
}

TEST_F(ToastTest, ASecondToastLiesOnTopOfTheFirst) {
    Utils::showCusRe("第一个");
    Utils::showCusRe("第二个");
    auto first = host.findText("第一个");
    auto second = host.findText("第二个");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->center(), second->center());
    // Subviews are drawn in list order, so a later place in the list means lying on top.
    const auto& views = window->subviews();
    EXPECT_GT(std::find(views.begin(), views.end(), second), std::find(views.begin(), views.end(), first));
}

TEST_F(ToastTest, CopyingConfirmsWithAToastOnlyWhenAsked) {
    // Emptied first, so the text found below must come from this copy.
    kit::Pasteboard::general().clear();
    Utils::copyToPasteboard("wx_zorva", false);
    EXPECT_EQ(kit::Pasteboard::general().string(), "wx_zorva");
    // Searches for a part of the text, because the toast pads it with a space on either side, as
    // the exact search below shows.
    EXPECT_FALSE(host.findTextContaining("复制成功"));
    Utils::copyToPasteboard("CODE42", true);
    EXPECT_EQ(kit::Pasteboard::general().string(), "CODE42");
    EXPECT_TRUE(host.findText(" 复制成功 "));
}

class AwardTest : public testing_support::WindowTest {};

TEST_F(AwardTest, TheSignInAwardShowsItsLinesAndNothingForAZeroBalance) {
    // The 0 in second place holds back the whole pop-up, although there is an award of 5 to
    // report.
    Utils::showTaskAttTitle("签到成功", 0, 5, 10);
    EXPECT_FALSE(host.isShowing("签到成功"));

    Utils::showTaskAttTitle("签到成功", 5, 5, 10);
    for (const char* text : {"签到成功", "+5", "明日继续签到+10", "当前积分 5"}) {
        EXPECT_TRUE(host.findText(text)) << text;
    }
    // The title lies directly in the pop-up, so its superview is the pop-up itself. It is fetched
    // now because the text cannot be searched for once the pop-up has gone.
    auto popUp = host.findText("签到成功")->superview();
    // Centred across the window, (320 - 120) / 2 = 100, with its middle at y = 264 and its top
    // half the height above, at 189.
    EXPECT_EQ(popUp->frame(), Rect(100, 274 - 10 - 75, 120, 150));
    host.advance(0.3 + 3 + 0.3);
    EXPECT_FALSE(popUp->window()) << "it removes itself after 3.6 s";
}

TEST_F(AwardTest, ATaskAwardFadesOutAfterThreeSeconds) {
    Utils::showTaskTitle("分享文章", 120, 10);
    auto popUp = host.findText("+10")->superview();
    EXPECT_TRUE(host.findText("当前积分 120"));
    EXPECT_EQ(popUp->frame().size, Size(120, 130));
    // At 3.3 s the pop-up is still in the window and at 3.5 s it is gone, so the removal falls
    // between the two.
    host.advance(3.3);
    EXPECT_TRUE(popUp->window());
    host.advance(0.2);
    EXPECT_FALSE(popUp->window());
}

class NightModeTest : public testing_support::WindowTest {
protected:
    void setNightMode(bool on) { host.context().settings().setBool("nightMode", on); }
    // Counts the direct subviews that are black, half transparent and exactly as large as the
    // view. Each match adds one, so an overlay laid twice gives 2.
    static int overlays(const View& view) {
        int count = 0;
        for (const auto& sub : view.subviews()) {
            count += sub->backgroundColor() == Color::black() && sub->alpha() == 0.5 && sub->frame() == view.bounds();
        }
        return count;
    }
};

TEST_F(NightModeTest, TheStateIsTheSettingAndOffUntilWritten) {
    EXPECT_FALSE(Utils::getNightModeStatus());
    setNightMode(true);
    EXPECT_TRUE(Utils::getNightModeStatus());
    auto overlay = Utils::nightModeImageViewWithFrame({1, 2, 3, 4});
    EXPECT_EQ(overlay->frame(), Rect(1, 2, 3, 4));
    EXPECT_EQ(overlay->backgroundColor(), Color::black());
    EXPECT_EQ(overlay->alpha(), 0.5);
}

TEST_F(NightModeTest, TheLoadingViewLaysItsOverlayOnceAndTakesItAwayByDay) {
    auto loading = MMIndicatorView::initWithFrame({0, 64, 320, 504});
    window->addSubview(loading);
    setNightMode(true);
    loading->show();
    // The second call is the point of the test: show must notice the overlay it already has, or
    // the view would grow darker each time.
    loading->show();
    EXPECT_EQ(overlays(*loading), 1);
    EXPECT_EQ(loading->logoView()->alpha(), 0.7);
    EXPECT_EQ(loading->indicator()->style(), ActivityIndicatorStyle::White);

    setNightMode(false);
    // The look is brought up to date by show, so it is called again after the setting changes. It
    // has to undo all three night changes: overlay, logo opacity and spinner style.
    loading->show();
    EXPECT_EQ(overlays(*loading), 0);
    EXPECT_EQ(loading->logoView()->alpha(), 1);
    EXPECT_EQ(loading->indicator()->style(), ActivityIndicatorStyle::Gray);
}

TEST_F(NightModeTest, FoldersAndTheShopList) {
    // Both folders lie under the test host's home directory, and the paths come back as plain
    // strings without a trailing slash.
    EXPECT_EQ(Utils::DocumentPath(), (host.home() / "Documents").string());
    EXPECT_EQ(Utils::LibraryPath(), (host.home() / "Library").string());
    EXPECT_EQ(Utils::configParameter(), "441981,337590");
}

} // namespace

} // namespace tip_bar_and_toast_test
