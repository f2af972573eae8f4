// The first-run pages as a person meets them: the start-up pictures on tall and short screens, and
// the gender page in its setting mode, where the account screens show it over the root screen.
#include "AppDelegate.h"
#include "BundlePicture.h"
#include "ForthCustomView.h"
#include "MMViewController.h"
#include "MainViewController.h"
#include "WaitViewController.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace first_run_pages_test {

namespace {

// The gender choice of the account screens: the page in setting mode, its choice handed back.
class GenderSettingScreen : public MMViewController {
public:
    void viewDidLoad() override {
        MMViewController::viewDidLoad();
        gender = ForthCustomView::initWithFrame(view()->bounds());
        gender->setControllerType(ForthCustomView::SettingMode);
        gender->setFinishBlock([this](uint64_t chosen) { handedBack.push_back(chosen); });
        view()->addSubview(gender);
    }
    std::shared_ptr<ForthCustomView> gender;
    std::vector<uint64_t> handedBack;
};

class FirstRunPagesTest : public testing_support::ScreenTest {
protected:
    static std::shared_ptr<kit::ui::NavigationController> appNav() { return AppDelegate::current()->nav(); }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }

    // The app of the second launch: the root screen alone on the stack.
    void launchToTheRoot() {
        launch([] { return std::make_shared<AppDelegate>(); });
        ASSERT_TRUE(host().relaunch());
        ASSERT_EQ(appNav()->viewControllers().size(), 1u);
    }
    std::shared_ptr<GenderSettingScreen> openGenderSetting() {
        auto screen = std::make_shared<GenderSettingScreen>();
        appNav()->pushViewController(screen, true);
        advance(kit::ui::NavigationController::TransitionDuration);
        return screen;
    }
    // What a choice shows: its picture, its check mark and the colour of its one-character label.
    void expectChoice(const ForthCustomView& page, const char* text, bool chosen) {
        SCOPED_TRACE(text);
        bool woman = std::string(text) == "女";
        std::string picture = std::string(woman ? "gender_girl" : "gender_boy") + (chosen ? ".png" : "_unselect.png");
        const auto& image = woman ? page.girlImage() : page.boyImage();
        const auto& check = woman ? page.girlCheck() : page.boyCheck();
        ASSERT_TRUE(image->image());
        EXPECT_EQ(image->image(), bundlePicture(picture));
        EXPECT_EQ(check->image(), bundlePicture(chosen ? "channel_select.png" : "channel_default.png"));
        auto label = std::dynamic_pointer_cast<kit::ui::Label>(host().findText(text));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textColor(),
                  chosen ? kit::ui::Color::fromRGB(238, 88, 88) : kit::ui::Color::fromRGB(128, 128, 128));
    }
};

TEST_F(FirstRunPagesTest, TheSettingModeHandsTheChoiceBackStoresItAndGoesBack) {
    launchToTheRoot();
    auto screen = openGenderSetting();
    expectChoice(*screen->gender, "女", false);
    expectChoice(*screen->gender, "男", false);

    // Nothing chosen yet: the alert, and the page stays.
    ASSERT_TRUE(tapText("确定"));
    EXPECT_TRUE(isShowing("你还没有选择性别哦~"));
    ASSERT_TRUE(tapText("知道了"));
    advance(1);
    EXPECT_TRUE(screen->handedBack.empty());
    EXPECT_EQ(appNav()->topViewController(), screen);

    ASSERT_TRUE(host().tap(screen->gender->boyCheck()));
    expectChoice(*screen->gender, "男", true);
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    EXPECT_EQ(screen->handedBack, std::vector<uint64_t>{ForthCustomView::Man});
    EXPECT_EQ(settings().integerForKey("IndexGender"), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainViewController>(appNav()->topViewController()));

    // Opened again it shows the stored choice; the other one takes its place, and the block gets
    // the number that is stored.
    screen = openGenderSetting();
    expectChoice(*screen->gender, "男", true);
    ASSERT_TRUE(host().tap(screen->gender->girlImage()));
    expectChoice(*screen->gender, "女", true);
    expectChoice(*screen->gender, "男", false);
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    ASSERT_EQ(screen->handedBack.size(), 1u);
    EXPECT_EQ(int64_t(screen->handedBack[0]), settings().integerForKey("IndexGender"));
    EXPECT_EQ(screen->handedBack[0], ForthCustomView::Woman);
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

TEST_F(FirstRunPagesTest, TheStartPicturesFillTallScreensAndShowTheirMiddleOnShortOnes) {
    struct Case {
        kit::ui::Size screen;
        const char* system;
        double pageHeight; // 0: as high as the scroll view
        int pixelHeight;   // of the picture shown
    };
    for (const Case& c :
         {Case{kit::ui::Screen::Phone4, "7.1", 0, 1136}, Case{kit::ui::Screen::Phone55, "8.0", 0, 1136},
          Case{kit::ui::Screen::Phone35, "7.1", 480, 960}, Case{kit::ui::Screen::Phone35, "6.1", 470, 940}}) {
        SCOPED_TRACE(testing::Message() << c.screen.height << " on " << c.system);
        headless::HostOptions options;
        options.screenSize = c.screen;
        options.systemVersion = c.system;
        launchWith([] { return std::make_shared<AppDelegate>(); }, options);
        auto wait = std::dynamic_pointer_cast<WaitViewController>(appNav()->topViewController());
        ASSERT_TRUE(wait);
        std::vector<std::shared_ptr<kit::ui::ImageView>> pages;
        for (const auto& view : wait->scroll()->subviews()) {
            if (auto page = std::dynamic_pointer_cast<kit::ui::ImageView>(view)) {
                pages.push_back(page);
            }
        }
        ASSERT_EQ(pages.size(), size_t(WaitViewController::PageCount));
        for (size_t i = 0; i < pages.size(); ++i) {
            ASSERT_TRUE(pages[i]->image());
            EXPECT_EQ(pages[i]->frame().height(), c.pageHeight ? c.pageHeight : wait->scroll()->bounds().height());
            EXPECT_EQ(pages[i]->frame().x(), i * c.screen.width);
            EXPECT_EQ(pages[i]->image()->pixelWidth(), 640);
            EXPECT_EQ(pages[i]->image()->pixelHeight(), c.pixelHeight);
        }
        // Each page has a picture of its own.
        EXPECT_NE(pages[0]->image(), pages[1]->image());
        EXPECT_NE(pages[1]->image(), pages[2]->image());
    }
}

} // namespace

} // namespace first_run_pages_test
