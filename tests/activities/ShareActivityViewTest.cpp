// The activity share sheet as a person taps it: six targets in two rows, each tap closing the sheet
// and then handing its host the target's share type, "复制链接" handing over the copy type, and
// "取消" or a touch beside the buttons only closing it.
#include "activities/ShareActivityView.h"

#include "WindowTest.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <string>
#include <vector>

namespace share_activity_view_test {

namespace {

// Taps a ShareActivityView in a bare window and records what it asks of its delegate. SheetHost
// writes both kinds of call into one list, so a test can check their order as well as their
// content. It does not remove the sheet when asked to close, which lets one sheet serve many taps.
// VanishingHost covers the opposite case, a delegate destroyed during the first of the two calls.
class SheetHost : public ShareViewDelegate {
public:
    void dissmissShareView() override { calls.push_back("dismiss"); }
    void presentShareTextViewController(int64_t shareType) override { calls.push_back(std::to_string(shareType)); }
    std::vector<std::string> calls;
};

class ShareActivityViewTest : public testing_support::WindowTest {
protected:
    // Sets the sheet's bottom edge at 568, whatever height the panel has.
    static constexpr double Top = 568 - ShareActivityView::PanelHeight;

    std::shared_ptr<ShareActivityView> showSheet() {
        auto sheet = ShareActivityView::initWithFrame({0, Top, 320, ShareActivityView::PanelHeight});
        sheet->setDelegate(host_);
        window->addSubview(sheet);
        return sheet;
    }
    // The fixture owns the host, since the sheet does not keep its delegate alive.
    std::shared_ptr<SheetHost> host_ = std::make_shared<SheetHost>();
};

TEST_F(ShareActivityViewTest, SixTargetsStandInTwoRowsWithTheirCaptionsAndTheCancelBarBelow) {
    auto sheet = showSheet();
    // Each row starts at 16 and steps by 76, a button of 60 and a gap of 16, so the fourth button
    // ends at 304 and leaves 16 of the 320. The second row lies 100 lower.
    struct Target {
        const char* caption;
        double x, y;
    } targets[] = {
        {"微信群", 16, 20},    {"QQ群", 92, 20},        {"新浪微博", 168, 20},
        {"复制链接", 244, 20}, {"微信朋友圈", 16, 120}, {"Qzone", 92, 120},
    };
    for (int tag = 0; tag < 6; ++tag) {
        const Target& t = targets[tag];
        auto button = sheet->targetButton(tag);
        ASSERT_TRUE(button && shows(button)) << t.caption;
        EXPECT_EQ(button->frame(), (kit::ui::Rect{t.x, t.y, 60, 60})) << t.caption;
        EXPECT_TRUE(button->currentImage()) << "the target's picture, " << t.caption;
        auto caption = host.findText(t.caption);
        ASSERT_TRUE(caption) << t.caption;
        // The caption starts 70 below the button's top, which is 10 below its lower edge.
        EXPECT_EQ(caption->frame(), (kit::ui::Rect{t.x, t.y + 70, 60, 12})) << t.caption;
    }
    auto cancel = host.findText("取消");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->superview()->frame(), (kit::ui::Rect{0, ShareActivityView::PanelHeight - 53, 320, 53}));
}

TEST_F(ShareActivityViewTest, ATargetClosesTheSheetThenHandsTheHostItsShareType) {
    // The entries stand in tag order, because the loop takes each button's tag from the entry's
    // position in the array.
    struct Case {
        const char* caption;
        const char* shareType;
    } cases[] = {
        {"微信群", "205"},   {"QQ群", "203"},       {"新浪微博", "201"},
        {"复制链接", "207"}, {"微信朋友圈", "200"}, {"Qzone", "202"},
    };
    auto sheet = showSheet();
    for (const Case& c : cases) {
        host_->calls.clear();
        // A caption is not part of its button, so this tap counts as one on the empty sheet and
        // brings the close alone.
        ASSERT_TRUE(host.tapText(c.caption)) << "the caption lies beside the button, which takes nothing";
        EXPECT_EQ(host_->calls, (std::vector<std::string>{"dismiss"})) << c.caption;
        host_->calls.clear();
        ASSERT_TRUE(host.tap(sheet->targetButton(&c - cases)));
        EXPECT_EQ(host_->calls, (std::vector<std::string>{"dismiss", c.shareType})) << c.caption;
    }
    // Tags outside 0 to 5 fall back to 200, the type that tag 4 also gives.
    EXPECT_EQ(ShareActivityView::shareTypeOfTag(6), 200);
    EXPECT_EQ(ShareActivityView::shareTypeOfTag(-1), 200);
}

TEST_F(ShareActivityViewTest, CancelAndATouchOnTheEmptySheetOnlyClose) {
    showSheet();
    ASSERT_TRUE(host.tapText("取消"));
    // The second row has two buttons, the last ending at 152, so a point at 300 lies on the empty
    // part of the sheet.
    tap({300, Top + 180});
    EXPECT_EQ(host_->calls, (std::vector<std::string>{"dismiss", "dismiss"}));
}

// A host that lets go of itself when asked to close.
class VanishingHost : public ShareViewDelegate {
public:
    // The test has given up its own pointer by then, so this drops the last reference and the host
    // is destroyed while the sheet is still handling the tap.
    void dissmissShareView() override { self.reset(); }
    void presentShareTextViewController(int64_t) override { ++shared; }
    std::shared_ptr<VanishingHost> self;
    // The count is static because the object is gone when the test reads it.
    static inline int shared = 0;
};

TEST_F(ShareActivityViewTest, AHostThatHasGoneGetsNothingAndTheSheetStillTakesTaps) {
    auto sheet = showSheet();
    auto vanishing = std::make_shared<VanishingHost>();
    // The host holds itself, which keeps it alive after the test's pointer is reset and until it
    // is asked to close.
    vanishing->self = vanishing;
    sheet->setDelegate(vanishing);
    vanishing.reset();
    ASSERT_TRUE(host.tap(sheet->targetButton(3)));
    EXPECT_EQ(VanishingHost::shared, 0) << "the host closed and went before the type was handed over";
    EXPECT_FALSE(sheet->delegate());
    // With no delegate left, both a target and the cancel bar must still accept a tap.
    ASSERT_TRUE(host.tap(sheet->targetButton(0)));
    ASSERT_TRUE(host.tapText("取消"));
}

} // namespace

} // namespace share_activity_view_test
