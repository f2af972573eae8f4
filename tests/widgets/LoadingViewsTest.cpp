// The loading view, the upload box, the empty-list placeholder and the photo source chooser as a
// person sees and taps them.
#include "WindowTest.h"

#include "EditPhotoView.h"
#include "HasNotView.h"
#include "MMIndicatorView.h"
#include "UploadWaitView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Screen.h"

namespace loading_views_test {

using namespace kit::ui;

namespace {

class LoadingViewsTest : public testing_support::WindowTest {};

TEST_F(LoadingViewsTest, TheLogoIsSmallerOnShortPhones) {
    // The expected logo sizes step up with the screen: both short phones share the 110 x 18 logo,
    // and the 4.7 inch phone gets 165 x 24.
    struct Case {
        Size screen;
        Size logo;
    } cases[] = {{Screen::Phone35, {110, 18}}, {Screen::Phone4, {110, 18}}, {Screen::Phone47, {165, 24}}};
    for (const Case& c : cases) {
        // The screen size is set before the view is made, so the logo is sized for this case and
        // not for the one before.
        Screen::current().setSize(c.screen);
        auto loading = MMIndicatorView::initWithFrame({0, 0, 320, 400});
        EXPECT_EQ(loading->logoView()->frame().size, c.logo);
        // The spinner sits 60 pt above the middle of the view and the logo 35 pt below the
        // spinner. For a height of 400 that gives 200 - 60 = 140 and 140 + 35 = 175, whatever the
        // logo's size.
        EXPECT_EQ(loading->indicator()->center(), Point(160, 140));
        EXPECT_EQ(loading->logoView()->center(), Point(160, 175));
    }
}

TEST_F(LoadingViewsTest, HiddenKeepsTheLoadingViewAndStopAnimatingTakesItAway) {
    auto loading = MMIndicatorView::initWithFrame({0, 64, 320, 504});
    window->addSubview(loading);
    loading->setLogo(Image::filled(20, 20, Color::white()));
    loading->show();
    EXPECT_TRUE(loading->indicator()->isAnimating());
    EXPECT_TRUE(shows(loading->logoView()));
    EXPECT_EQ(loading->logoView()->image(), loading->logo());
    // Hiding leaves the view in its superview, so the same object can be shown again.
    // stopAnimating further down ends its use here: it stops the spinner and removes the view.
    loading->hidden();
    EXPECT_FALSE(shows(loading));
    EXPECT_EQ(loading->superview(), window);
    loading->show();
    loading->stopAnimating();
    EXPECT_FALSE(loading->superview());
    EXPECT_FALSE(loading->indicator()->isAnimating());
}

// The steps share one box and build on each other: a state changes the parts it knows and leaves
// the rest as the previous state set them. Reordering the calls changes what has to be expected.
TEST_F(LoadingViewsTest, TheUploadBoxShowsItsStates) {
    auto box = UploadWaitView::init();
    box->setCenter(window->center());
    window->addSubview(box);
    box->setUpState(0);
    EXPECT_TRUE(host.isShowing("修改中，请稍后"));
    EXPECT_TRUE(shows(box->indicator()));
    EXPECT_FALSE(shows(box->checkView()));

    box->setUpState(1);
    EXPECT_TRUE(host.isShowing("修改完成"));
    EXPECT_FALSE(shows(box->indicator()));
    EXPECT_TRUE(shows(box->checkView()));

    box->setUpState(2);
    EXPECT_TRUE(host.isShowing("修改失败"));
    EXPECT_TRUE(shows(box->checkView())) << "the check stays from the state before";

    // The type chooses the wording for a state: state 0 reads as modifying by default and as
    // uploading with type 1. The type is set first, and the text changes with the setUpState call
    // after it.
    box->setType(1);
    box->setUpState(0);
    EXPECT_TRUE(host.isShowing("上传中，请稍后"));
    // A state without a text of its own is still stored, but the label keeps the wording it had.
    box->setUpState(7);
    EXPECT_EQ(box->upState(), 7);
    EXPECT_TRUE(host.isShowing("上传中，请稍后"));

    // A title given directly replaces the wording that type and state would choose, and the second
    // argument becomes the stored state.
    box->setTitle("正在保存", 1);
    EXPECT_TRUE(host.isShowing("正在保存"));
    EXPECT_EQ(box->upState(), 1);
}

TEST_F(LoadingViewsTest, TheEmptyListShowsItsPictureAndTextAndKeepsItsDayLook) {
    auto empty = HasNotView::initWithFrame({0, 64, 320, 504});
    window->addSubview(empty);
    EXPECT_TRUE(host.isShowing("这里还没有任何东西哟"));
    // Both parts are centred across the 320 pt width: (320 - 100) / 2 = 110 for the picture and
    // (320 - 260) / 2 = 30 for the text. The text starts 10 pt below the picture, 130 + 100 + 10 =
    // 240.
    EXPECT_EQ(empty->imageView()->frame(), Rect(110, 130, 100, 100));
    EXPECT_EQ(empty->titleLabel()->frame(), Rect(30, 240, 260, 28));
    // Night mode is read when the view is made. Turning it on now adds nothing to the existing
    // view, while the next one made gets a third subview.
    host.context().settings().setBool("nightMode", true);
    EXPECT_EQ(empty->subviews().size(), 2U) << "made by day, it stays without overlay";
    auto night = HasNotView::initWithFrame({0, 64, 320, 504});
    EXPECT_EQ(night->subviews().size(), 3U);
    // The image is 80 x 40 pixels at scale 2, so it takes 40 x 20 pt. The picture keeps its top at
    // 130 and is centred again, (320 - 40) / 2 = 140.
    empty->setStateImage(Image::filled(80, 40, Color::white(), 2));
    EXPECT_EQ(empty->imageView()->frame(), Rect(140, 130, 40, 20));
}

// Made over a screen at the size it loads in, the loading and empty views cover it at the size it
// takes afterwards, with the spinner and the picture placed for that size.
TEST_F(LoadingViewsTest, TheLoadingAndEmptyViewsFollowTheSizeOfWhatTheyCover) {
    auto screen = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(screen);
    auto loading = MMIndicatorView::initWithFrame(screen->bounds());
    auto empty = HasNotView::initWithFrame(screen->bounds());
    screen->addSubview(empty);
    screen->addSubview(loading);
    // The covered view becomes wider and shorter after both views were made for 320 x 568, so a
    // position worked out once at creation would fail the checks below.
    screen->setFrame({0, 64, 375, 504});
    // Layout is run here because the frames are read straight afterwards.
    window->layoutIfNeeded();
    EXPECT_EQ(loading->frame(), Rect(0, 0, 375, 504));
    EXPECT_EQ(loading->indicator()->center(), Point(187.5, 192)) << "60 pt above the middle";
    EXPECT_EQ(loading->logoView()->center(), Point(187.5, 227));
    EXPECT_EQ(empty->frame(), Rect(0, 0, 375, 504));
    // The empty view's parts are centred for the new width, (375 - 100) / 2 = 137.5 and (375 -
    // 260) / 2 = 57.5, and keep their distance from the top.
    EXPECT_EQ(empty->imageView()->frame(), Rect(137.5, 130, 100, 100));
    EXPECT_EQ(empty->titleLabel()->frame(), Rect(57.5, 240, 260, 28));
}

// Records the chooser's calls: the tags in the order they arrive and the number of cancels, so a
// repeated or missing call shows up.
class Photographer : public EditPhotoDelegate {
public:
    void presentEditPhotoViewWithSelectTag(int64_t tag) override { chosen.push_back(tag); }
    void dissmissEditPhotoView() override { ++cancelled; }
    std::vector<int64_t> chosen;
    int cancelled = 0;
};

TEST_F(LoadingViewsTest, ThePhotoChooserReportsTheSourceOrTheCancel) {
    auto sheet = EditPhotoView::initWithFrame({0, 380, 320, 188});
    auto owner = std::make_shared<Photographer>();
    sheet->setDelegate(owner);
    window->addSubview(sheet);
    EXPECT_TRUE(host.isShowing("设置你的靓照"));

    // Taps are given in window coordinates, so the sheet's top, 380, is added to the position
    // inside the sheet.
    host.tapAt({110, 380 + 28 + 10 + 30}); // the camera picture
    host.tapAt({210, 380 + 28 + 10 + 30}); // the library picture
    EXPECT_EQ(owner->chosen, (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(owner->cancelled, 0) << "choosing does not close the sheet";
    EXPECT_TRUE(shows(sheet));

    // This point lies inside the camera picture tapped above, so the hit test returns the view
    // that carries the pressed tint.
    auto pressed = window->hitTest({110, 380 + 48});
    EXPECT_EQ(pressed->backgroundColor(), Color::black().withAlpha(0.2));
    host.advance(0.5);
    EXPECT_TRUE(pressed->backgroundColor().isClear()) << "clear again half a second after the tap";

    ASSERT_TRUE(tapButton("取消"));
    host.tapAt({160, 110 + 380}); // the white area between the pictures
    // The button and the white area each count as one cancel. The second tap still reaches the
    // sheet, so cancelling leaves its removal to the owner.
    EXPECT_EQ(owner->cancelled, 2);
}

} // namespace

} // namespace loading_views_test
