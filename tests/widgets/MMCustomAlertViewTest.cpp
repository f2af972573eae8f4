// The custom alert as a person uses it: it shows over the window, a tapped button tells the owner
// its index with the alert's aTag and otherInfo, and every way of closing takes it away.
#include "WindowTest.h"

#include "MMCustomAlertView.h"

#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace mm_custom_alert_view_test {

using namespace kit::ui;

namespace {

// One report as the owner received it. The values are copied out during the callback, so they can
// be checked after the alert has closed.
struct Choice {
    int64_t index;
    int64_t aTag;
    kit::Value otherInfo;
};

class Owner : public MMCustomAlertViewDelegate {
public:
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override {
        choices.push_back({buttonIndex, alert.aTag(), alert.otherInfo()});
    }
    std::vector<Choice> choices;
};

// Gives each test an owner that records answers and a short way to show a typical alert.
class MMCustomAlertViewTest : public testing_support::WindowTest {
protected:
    // The fixture holds the one lasting reference to the owner, which lets a test end the owner's
    // life with a reset while an alert is still showing.
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();

    // Builds and shows an alert whose left button is its cancel. An empty right text gives an
    // alert with one button. The local pointer ends with this method, so tests reach the alert
    // through what is on screen.
    void showAlert(const std::string& title, std::optional<std::string> message, const std::string& left,
                   const std::string& right) {
        auto alert = MMCustomAlertView::initWithTitle(title, message, left, right, "exc_not.png", {0, 0},
                                                      MMCustomAlertView::Cancel::Left);
        alert->setDelegate(owner);
        alert->setATag(7);
        alert->setOtherInfo(kit::Value{{"url", "https://example.com/app"}, {"force", 1}});
        alert->show();
    }
    // Searches by class name, because showAlert hands back no pointer to ask.
    bool alertIsGone() const { return !host.findClass("MMCustomAlertView"); }
};

TEST_F(MMCustomAlertViewTest, TheTappedButtonsIndexReachesTheOwnerWithATagAndOtherInfo) {
    struct Case {
        const char* right;
        const char* tapped;
        int64_t index;
    } cases[] = {{"去升级", "以后再说", 0}, {"去升级", "去升级", 1}, {"", "以后再说", 0}};
    for (const Case& c : cases) {
        // Cleared on each pass so that the size check below counts the reports of this tap alone.
        owner->choices.clear();
        showAlert("发现新版本", std::string("新版本修复了若干问题"), "以后再说", c.right);
        EXPECT_TRUE(host.isShowing("新版本修复了若干问题"));
        ASSERT_TRUE(tapButton(c.tapped)) << c.tapped;
        // Has to stop the test on failure, since the next checks read the first element.
        ASSERT_EQ(owner->choices.size(), 1U) << c.tapped;
        EXPECT_EQ(owner->choices[0].index, c.index) << c.tapped;
        EXPECT_EQ(owner->choices[0].aTag, 7);
        EXPECT_EQ(owner->choices[0].otherInfo, (kit::Value{{"url", "https://example.com/app"}, {"force", 1}}));
        EXPECT_TRUE(alertIsGone());
        EXPECT_FALSE(host.isShowing("新版本修复了若干问题"));
        EXPECT_EQ(window->subviews().size(), 0U) << "card, picture and layer all left the window";
    }
}

TEST_F(MMCustomAlertViewTest, TheCardIsLaidOutFromItsTitleMessageAndButtons) {
    auto alert =
        MMCustomAlertView::initWithTitle("", std::nullopt, "取消", "", "", {0, 0}, MMCustomAlertView::Cancel::Left);
    EXPECT_TRUE(alert->isOneButton());
    EXPECT_FALSE(alert->titleLabel());
    EXPECT_FALSE(alert->messageLabel());
    // The button starts 17.5 pt below the point where the text ends: 25 + 17.5 = 42.5 here, and 25
    // pt lower, at 67.5, once there is a title. The card ends with the button, 42.5 + 45 = 87.5.
    EXPECT_EQ(alert->leftButton()->frame(), Rect(0, 42.5, 256, 45)) << "no title, no message: y = 25";
    // The grey comes from the button's text and not from its side: the left button of the next
    // alert says something else and is blue.
    EXPECT_EQ(alert->leftButton()->currentTitleColor(), Color::fromRGB(170, 170, 170)) << "取消 is grey";
    EXPECT_EQ(alert->contentView()->frame().size, Size(256, 87.5));
    EXPECT_FALSE(host.isShowing("取消")) << "built hidden until show";

    auto titled = MMCustomAlertView::initWithTitle("提示", std::nullopt, "知道了", "好的", "", {0, 0},
                                                   MMCustomAlertView::Cancel::Left);
    EXPECT_FALSE(titled->isOneButton());
    // Two buttons split the card's width evenly. The card is 0.8 of the 320 pt screen, 256 pt, so
    // each button gets 128 pt.
    EXPECT_EQ(titled->leftButton()->frame(), Rect(0, 67.5, 128, 45));
    EXPECT_EQ(titled->rightButton()->frame(), Rect(128, 67.5, 128, 45));
    EXPECT_EQ(titled->leftButton()->currentTitleColor(), Color::fromRGB(0, 122, 255));
    EXPECT_EQ(titled->contentView()->center(), Point(160, 284)) << "centred on the screen";
}

TEST_F(MMCustomAlertViewTest, TheMessageFontFollowsThePhoneWidth) {
    struct Case {
        Size screen;
        // The smallest screen comes again after the largest one, so a font size kept from an
        // earlier alert would be noticed.
        double points;
    } cases[] = {{Screen::Phone4, 14}, {Screen::Phone47, 15}, {Screen::Phone55, 16}, {Screen::Phone35, 14}};
    for (const Case& c : cases) {
        Screen::current().setSize(c.screen);
        auto alert = MMCustomAlertView::initWithTitle("标题", std::string("内容"), "好", "", "", {0, 0},
                                                      MMCustomAlertView::Cancel::Left);
        EXPECT_EQ(alert->messageLabel()->font().pointSize(), c.points);
        // The message starts at y = 50, under the title, with an 18 pt left margin. Neither
        // changes with the width of the phone.
        EXPECT_EQ(alert->messageLabel()->frame().origin, Point(18, 50));
        EXPECT_EQ(alert->contentView()->frame().size.width, c.screen.width * 0.8);
        // Takes the alert away before the next screen size is set, although it was not shown.
        alert->removeViewFromSuperview();
    }
}

TEST_F(MMCustomAlertViewTest, ThePictureOverlapsTheCardsTopEdge) {
    // The point's x of 99 is there to prove that it does not move the picture sideways.
    auto alert = MMCustomAlertView::initWithTitle("", std::string("确定取消提醒吗？"), "取消", "确定",
                                                  "alert_image.png", {99, 0}, MMCustomAlertView::Cancel::Left);
    alert->show();
    Rect card = alert->contentView()->frame();
    Rect picture = alert->imageView()->frame();
    EXPECT_EQ(picture.size, Size(80, 64));
    // The picture's bottom edge lies 23 pt inside the card. With a height of 64 the other 41 pt
    // stand out above it.
    EXPECT_DOUBLE_EQ(picture.maxY(), card.minY() + 23);
    EXPECT_DOUBLE_EQ(picture.midX(), 160) << "the point's x has no effect";
    EXPECT_TRUE(shows(alert->imageView()));
}

TEST_F(MMCustomAlertViewTest, TheCloseButtonTheCodeCardAndTheSheetsOutsideCloseWithoutAReport) {
    auto withClose = MMCustomAlertView::initWithTitle("提示", std::string("内容"), "好", "", "", {0, 0},
                                                      MMCustomAlertView::Cancel::Close);
    // The owner is set on each of the three alerts so that an unwanted report would be recorded.
    // The check for an empty list at the end covers them all.
    withClose->setDelegate(owner);
    withClose->showCloseBtn();
    withClose->show();
    // The close button is centred on the card's top right corner, so a quarter of it lies over the
    // card and the rest outside.
    EXPECT_EQ(withClose->closeBtn()->center(),
              Point(withClose->contentView()->frame().maxX(), withClose->contentView()->frame().minY()));
    ASSERT_TRUE(host.tap(withClose->closeBtn()));
    EXPECT_TRUE(alertIsGone());

    // The code card and the share sheet are made in two steps: a bare init, then the call that
    // fills in their content, before the delegate is set and the view is shown.
    auto code = MMCustomAlertView::init();
    code->CodeAlertView("A8K2", MMCustomAlertView::Cancel::Close);
    code->setDelegate(owner);
    code->show();
    EXPECT_TRUE(host.isShowing("你的露米码"));
    EXPECT_TRUE(host.isShowing("A8K2"));
    ASSERT_TRUE(tapButton("确定"));
    EXPECT_TRUE(alertIsGone());

    auto sheet = MMCustomAlertView::init();
    sheet->weChatlertView("分享到朋友圈", "好东西要分享", "取消", "别的", MMCustomAlertView::Cancel::Close);
    sheet->setDelegate(owner);
    sheet->show();
    // The title on screen is the sheet's own text, with a leading space and a different third
    // character from the text passed first. A search for the passed text would not match it.
    EXPECT_TRUE(host.isShowing(" 分享至朋友圈")) << "the fourth text does not change the title";
    EXPECT_FALSE(host.isShowing("别的"));
    // The sheet covers y = 368 to 568 on this screen, so a tap at y = 100 falls on the area
    // outside it.
    host.tapAt({160, 100});
    EXPECT_TRUE(alertIsGone());
    EXPECT_TRUE(owner->choices.empty());
}

// The code card of a user without a code: no empty line between the heading and the note.
TEST_F(MMCustomAlertViewTest, TheCodeCardWithoutACodeLeavesNoEmptyLine) {
    auto withCode = MMCustomAlertView::init();
    withCode->CodeAlertView("100023", MMCustomAlertView::Cancel::Close);
    auto without = MMCustomAlertView::init();
    without->CodeAlertView("", MMCustomAlertView::Cancel::Close);
    // Collects the labels that lie directly in the card, in subview order. For a card with a code
    // that order is heading, code, note, which the index checks below rely on.
    auto labels = [](const MMCustomAlertView& alert) {
        std::vector<std::shared_ptr<Label>> found;
        for (const auto& view : alert.contentView()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<Label>(view)) {
                found.push_back(label);
            }
        }
        return found;
    };
    auto full = labels(*withCode);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[1]->text(), "100023");
    // The code line accounts for 45 pt of height: 200 with it and 155 without it.
    EXPECT_DOUBLE_EQ(withCode->contentView()->frame().height(), 200);

    auto bare = labels(*without);
    ASSERT_EQ(bare.size(), 2u) << "heading and note, no empty code line";
    EXPECT_EQ(bare[1]->text(), "露米码可以参加露米购物，露米促销，露米活动等唯一标识。");
    // Without a code the note moves up to 10 pt below the heading, so the missing line leaves no
    // gap behind.
    EXPECT_DOUBLE_EQ(bare[1]->frame().y(), bare[0]->frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(without->contentView()->frame().height(), 155);
    without->show();
    ASSERT_TRUE(tapButton("确定"));
    EXPECT_TRUE(alertIsGone());
}

TEST_F(MMCustomAlertViewTest, TheSheetsButtonsReportZeroAndOne) {
    // Left comes first and right second, so the collected indexes must be 0 and then 1. The right
    // text needs its leading space to match the button.
    for (const char* tapped : {"取消", " 分享至朋友圈"}) {
        // Each pass makes a new sheet, because a tap on either button ends the one before.
        auto sheet = MMCustomAlertView::init();
        sheet->weChatlertView("分享到朋友圈", "好东西要分享", "取消", "", MMCustomAlertView::Cancel::Close);
        sheet->setDelegate(owner);
        sheet->show();
        // The sheet spans the full width and rests on the bottom edge, 368 + 200 = 568.
        EXPECT_EQ(sheet->contentView()->frame(), Rect(0, 368, 320, 200));
        ASSERT_TRUE(tapButton(tapped));
    }
    ASSERT_EQ(owner->choices.size(), 2U);
    EXPECT_EQ(owner->choices[0].index, 0);
    EXPECT_EQ(owner->choices[1].index, 1);
}

// The window's back (the desktop's Esc) gives the answer the alert's maker named, whichever side
// it stands on, or none: an alert without a cancel stays and keeps the back.
TEST_F(MMCustomAlertViewTest, TheWindowsBackGivesTheAnswerItsMakerNamed) {
    using Cancel = MMCustomAlertView::Cancel;
    // One way of building the alert and what back must do to it. heard lists the indexes the owner
    // receives and stays tells whether the message is still on screen. A cancel naming a right
    // button that does not exist acts like None: nothing is reported and the alert stays. A close
    // button on its own does not make back close the alert; the cancel has to be Close.
    struct Case {
        const char* name;
        const char* right;
        Cancel cancel;
        bool closeButton;
        std::vector<int64_t> heard;
        bool stays;
    } cases[] = {
        {"the left answer", "取消", Cancel::Left, false, {0}, false},
        {"the right answer", "取消", Cancel::Right, false, {1}, false},
        {"no answer of two", "去更新", Cancel::None, false, {}, true},
        {"no answer of one", "", Cancel::None, false, {}, true},
        {"a right answer where there is none", "", Cancel::Right, false, {}, true},
        {"the close button", "", Cancel::Close, true, {}, false},
        {"a close button that is not the cancel", "去更新", Cancel::None, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->choices.clear();
        auto alert = MMCustomAlertView::initWithTitle("", std::string("要清除吗？"), "清除", c.right, "", {}, c.cancel);
        alert->setDelegate(owner);
        if (c.closeButton) {
            alert->showCloseBtn();
        }
        alert->show();

        // Back counts as handled in every case, also when the alert stays, so it does not go on to
        // the screen beneath.
        EXPECT_TRUE(window->sendBack());
        // Reduces the reports to their indexes, so that a wrong answer, a second one and an
        // unexpected one all fail the same comparison.
        std::vector<int64_t> heard;
        for (const Choice& choice : owner->choices) {
            heard.push_back(choice.index);
        }
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(host.isShowing("要清除吗？"), c.stays);
        // Takes away the alerts that back left standing, so the next pass starts without them. For
        // those already closed the call changes nothing that is checked.
        alert->removeViewFromSuperview();
    }

    auto code = MMCustomAlertView::init();
    code->CodeAlertView("A8K2", Cancel::Close);
    code->show();
    EXPECT_TRUE(window->sendBack());
    EXPECT_TRUE(alertIsGone()) << "the code card closes as its 确定 does";
    auto sheet = MMCustomAlertView::init();
    sheet->weChatlertView("分享到朋友圈", "好东西要分享", "闪电加群攻略", "", Cancel::Close);
    sheet->setDelegate(owner);
    // Emptied before the sheet is shown, so the last check speaks for the sheet alone.
    owner->choices.clear();
    sheet->show();
    EXPECT_TRUE(window->sendBack());
    EXPECT_TRUE(alertIsGone()) << "the sheet closes as a tap beside it does";
    EXPECT_TRUE(owner->choices.empty()) << "nothing is shared";
}

TEST_F(MMCustomAlertViewTest, AnOwnerThatWentAwayHearsNothingAndTheAlertStillCloses) {
    showAlert("提示", std::string("内容"), "好", "");
    // This drops the last reference to the owner while the alert is showing. The alert must not
    // keep its delegate alive, and it has to notice that the delegate is gone before reporting.
    owner.reset();
    EXPECT_TRUE(tapButton("好"));
    EXPECT_TRUE(alertIsGone());
}

TEST_F(MMCustomAlertViewTest, TheDimmingLayerKeepsTouchesFromTheScreenBeneath) {
    // The button is added to the window before the alert, so the alert's layer lies above it. It
    // sits near the bottom, away from the centred card, which leaves the layer to stop the touch.
    auto beneath = Button::make(ButtonType::Custom, {0, 500, 320, 60});
    beneath->setTitle("下面的按钮");
    int taps = 0;
    beneath->addTarget(ControlEvent::TouchUpInside, [&taps](Control&) { ++taps; });
    window->addSubview(beneath);
    showAlert("提示", std::string("内容"), "好", "");
    // The result of the tap does not matter here; the counter shows whether the button received
    // it.
    host.tap(beneath);
    EXPECT_EQ(taps, 0);
}

} // namespace

} // namespace mm_custom_alert_view_test
