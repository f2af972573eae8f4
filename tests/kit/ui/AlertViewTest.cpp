// The standard alert and the action sheet as a person uses them: they show on the key window,
// a tap on a button by its text tells the delegate that button's index, and they close.
#include "headless/Host.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace alert_view_test {

using namespace kit::ui;

namespace {

// Supplies the key window that alerts and sheets show on. The delegate shares ownership of the
// window, so the window lives at least as long as the delegate does.
class WindowDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const kit::Value&) override {
        window = std::make_shared<Window>();
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Window> window;
};

// One button tap as the delegate heard it. The defaulted comparison covers every field, so
// comparing whole vectors checks tag, index, title and number of taps in one go.
struct Click {
    int64_t tag;
    int index;
    std::string title;
    friend bool operator==(const Click&, const Click&) = default;
};

// Serves both delegate interfaces and writes to one list, so a test can check the order of answers
// across an alert and a sheet.
class Chooser : public AlertViewDelegate, public ActionSheetDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override {
        clicks.push_back({alert.tag(), index, alert.buttonTitleAtIndex(index)});
        // Read inside the callback, because only here can a test learn whether the alert was still
        // in a window when the delegate was told.
        stillShowing = alert.window() != nullptr;
    }
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override {
        clicks.push_back({sheet.tag(), index, sheet.buttonTitleAtIndex(index)});
    }
    std::vector<Click> clicks;
    bool stillShowing = false;
};

class AlertTest : public ::testing::Test {
protected:
    // Launching in the constructor gives every test a key window before its first line. The host
    // takes a factory and not a finished delegate.
    AlertTest() : host([] { return std::make_shared<WindowDelegate>(); }) { host.launch(); }
    headless::Host host;
    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
};

TEST_F(AlertTest, TappingAButtonTellsTheDelegateItsIndexAndTagAndClosesTheAlert) {
    struct Case {
        std::string cancel;
        std::vector<std::string> others;
        std::string tapped;
        int index;
    };
    // The cancel button, when there is one, takes index 0 and the others follow in order, so with
    // "关闭" first the third other button is 3. With an empty cancel title no button is made for it,
    // and "知道了" becomes 0.
    const Case cases[] = {
        {"不看了", {"去看看"}, "不看了", 0},
        {"不看了", {"去看看"}, "去看看", 1},
        {"关闭", {"转向电脑浏览", "收藏（稍后再看）", "手机继续浏览"}, "手机继续浏览", 3},
        {"", {"知道了"}, "知道了", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapped);
        chooser->clicks.clear();
        {
            // The inner scope drops the test's own pointer once the alert is shown, so the later
            // checks pass only if something else keeps the alert alive.
            auto alert =
                std::make_shared<AlertView>("温馨提示", "该网站未发现适合手机浏览的页面", chooser, c.cancel, c.others);
            alert->setTag(1);
            alert->show();
        }
        EXPECT_TRUE(host.isShowing("温馨提示")) << "the key window keeps the alert";
        ASSERT_TRUE(host.tapText(c.tapped));
        EXPECT_EQ(chooser->clicks, (std::vector<Click>{{1, c.index, c.tapped}}));
        EXPECT_TRUE(chooser->stillShowing) << "the delegate hears the tap before the alert closes";
        EXPECT_FALSE(host.isShowing("温馨提示"));
    }
}

TEST_F(AlertTest, TheAlertCoversTheScreenAndADelegateThatWentAwayHearsNothing) {
    bool tappedBelow = false;
    // Fills the whole screen and goes into the window before the alert, so it lies underneath. The
    // tap at (10, 10) would reach its recognizer if the alert let touches through.
    auto below = std::make_shared<View>(Rect{0, 0, 320, 568});
    below->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { tappedBelow = true; }));
    host.window()->addSubview(below);

    auto alert = std::make_shared<AlertView>("提示", "密码错误", chooser, "确定");
    alert->show();
    host.tapAt({10, 10});
    EXPECT_FALSE(tappedBelow);

    // Drops the test's reference to the delegate while the alert is still up. The tap must then
    // close the alert even though nobody is left to be told.
    chooser.reset();
    EXPECT_TRUE(host.tapText("确定"));
    EXPECT_FALSE(host.isShowing("密码错误"));
}

TEST_F(AlertTest, AnActionSheetNumbersItsButtonsAndTakesButtonsAddedLater) {
    // The destructive button comes first and cancel after it, which gives 0 and 1. In the next
    // sheet, without a destructive title, "保存图片" takes 0 and cancel again 1.
    ActionSheet logout("", chooser, "取消", "退出登录");
    EXPECT_EQ(logout.destructiveButtonIndex(), 0);
    EXPECT_EQ(logout.cancelButtonIndex(), 1);

    auto save = std::make_shared<ActionSheet>("", chooser, "取消", "", std::vector<std::string>{"保存图片"});
    EXPECT_EQ(save->cancelButtonIndex(), 1);
    EXPECT_EQ(save->addButtonWithTitle("复制链接"), 2) << "a button added later follows the cancel button";

    auto share = std::make_shared<ActionSheet>("分享到", chooser, "", "");
    share->setTag(9);
    share->addButtonWithTitle("微信好友");
    share->addButtonWithTitle("朋友圈");
    // addButtonWithTitle returns the new button's index, 2 here, and that number is what marks the
    // button as the cancel button. A sheet built without a cancel title needs this step to have
    // one.
    share->setCancelButtonIndex(share->addButtonWithTitle("取消"));
    share->showInView(host.window());
    share.reset();

    EXPECT_TRUE(host.isShowing("分享到"));
    ASSERT_TRUE(host.tapText("朋友圈"));
    ASSERT_TRUE(host.findText("取消") == nullptr);
    EXPECT_EQ(chooser->clicks, (std::vector<Click>{{9, 1, "朋友圈"}}));
}

TEST_F(AlertTest, TheCancelButtonOfASheetSitsApartAtTheBottom) {
    auto sheet = std::make_shared<ActionSheet>("", chooser, "取消", "退出登录");
    sheet->showInView(host.window());
    auto cancel = host.findText("取消");
    auto logout = host.findText("退出登录");
    ASSERT_TRUE(cancel && logout);
    // Each label's bounds are in its own coordinates, so both are converted to the same outer
    // space before their edges are compared.
    Rect cancelFrame = cancel->convertRectTo(cancel->bounds(), nullptr);
    Rect logoutFrame = logout->convertRectTo(logout->bounds(), nullptr);
    EXPECT_EQ(cancelFrame.maxY(), 568 - ActionSheet::Margin);
    EXPECT_LT(logoutFrame.maxY(), cancelFrame.minY());
    EXPECT_TRUE(host.tap(cancel));
    // The tag is 0 because none was set, and cancel is 1 because the destructive button holds 0.
    EXPECT_EQ(chooser->clicks, (std::vector<Click>{{0, 1, "取消"}}));
}

TEST_F(AlertTest, TheWindowsBackClosesAnAlertOrASheetAsItsCancelButtonDoes) {
    auto alert = std::make_shared<AlertView>("温馨提示", "确定要清除缓存吗？", chooser, "取消",
                                             std::vector<std::string>{"确定"});
    alert->setTag(1);
    alert->show();
    auto sheet = std::make_shared<ActionSheet>("", chooser, "取消", "", std::vector<std::string>{"保存图片"});
    sheet->setTag(2);
    // Shown after the alert, so the sheet lies on top and takes the first back. Its cancel index
    // is 1, after "保存图片", while the alert's is 0.
    sheet->showInView(host.window());

    // The topmost first: the sheet over the alert, then the alert.
    EXPECT_TRUE(host.window()->sendBack());
    EXPECT_EQ(chooser->clicks, (std::vector<Click>{{2, 1, "取消"}}));
    EXPECT_FALSE(host.isShowing("保存图片"));
    EXPECT_TRUE(host.isShowing("温馨提示"));
    EXPECT_TRUE(host.window()->sendBack());
    EXPECT_EQ(chooser->clicks, (std::vector<Click>{{2, 1, "取消"}, {1, 0, "取消"}}));
    EXPECT_FALSE(host.isShowing("温馨提示"));
    EXPECT_FALSE(host.window()->sendBack()) << "nothing is left to take it";

    // An alert without a cancel button waits for its answer.
    auto notice = std::make_shared<AlertView>("提示", "密码错误", chooser, "", std::vector<std::string>{"知道了"});
    notice->show();
    // True means the back was consumed, not that anything closed: the notice stays up and the
    // click count stays at the two earlier answers.
    EXPECT_TRUE(host.window()->sendBack()) << "the back goes no further than the alert";
    EXPECT_TRUE(host.isShowing("密码错误"));
    EXPECT_EQ(chooser->clicks.size(), 2u);
}

} // namespace

} // namespace alert_view_test
