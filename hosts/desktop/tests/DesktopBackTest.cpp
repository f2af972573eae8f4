// Esc in the desktop window is the phone's back, asked of whatever is in front: an alert closes as
// its cancel button does, and the picture viewer closes, zoomed in or not.
#include "DesktopTestSupport.h"

#include "articles/AttentionPictureViewController.h"
#include "articles/MRImgShowView.h"
#include "store/AttentionModel.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

namespace desktop_back_test {

namespace {

// Keeps the index of each button the alert reports, in order, so that the test can tell which
// button Esc stood for and that it was reported once.
class Answers : public kit::ui::AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(kit::ui::AlertView&, int index) override { clicked.push_back(index); }
    std::vector<int> clicked;
};

class DesktopBack : public desktoptest::LocalServerApp {};

TEST_F(DesktopBack, EscapeClosesAnAlertAsItsCancelDoesThenTheZoomedPictureViewer) {
    ASSERT_TRUE(launch());
    auto picture = std::make_shared<AttentionModel>();
    picture->image_url = server().baseUrl() + "/static/goods/1.png";
    picture->image_desc = "加厚羊羔绒连帽卫衣";
    auto viewer = std::make_shared<AttentionPictureViewController>();
    viewer->setPicture(picture);
    nav()->pushViewController(viewer, false);
    // The picture is served by the local server, so its image view is empty until the load is
    // done; the double click must not come before that.
    ASSERT_TRUE(
        desktoptest::spinUntil([&] { return viewer->imgShow() && viewer->imgShow()->imgView("imgCenter")->image(); }));

    // A double click zooms the picture in, as a double tap does.
    auto middle = desktoptest::shownMiddle(*viewer->imgShow()->scrCenter());
    ASSERT_TRUE(middle);
    desktoptest::clickAt(host(), *middle, 2);
    // Waits for the full zoom, so the viewer is zoomed in when the presses of Esc below come.
    ASSERT_TRUE(desktoptest::spinUntil(
        [&] { return viewer->imgShow()->scrCenter()->zoomScale() == MRImgShowView::MaximumZoom; }));

    auto answers = std::make_shared<Answers>();
    auto alert = std::make_shared<kit::ui::AlertView>("提示", "保存图片到相册？", answers, "取消",
                                                      std::vector<std::string>{"保存"});
    alert->show();
    // Esc goes to whatever is in front: pressed before the alert shows, it would reach the viewer
    // instead.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return desktoptest::findText("保存图片到相册？") != nullptr; }));
    desktoptest::pressKey(host(), XK_Escape);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !answers->clicked.empty(); })) << desktoptest::shownTexts();
    // Comparing the whole list checks two things: the answer was cancel, and no second one came
    // with it.
    EXPECT_EQ(answers->clicked, std::vector<int>{alert->cancelButtonIndex()});
    EXPECT_EQ(desktoptest::findText("保存图片到相册？"), nullptr);
    // A back that also reached the viewer might pop it a little later, so the app gets time to do
    // so before the top screen is checked.
    desktoptest::settle();
    EXPECT_EQ(nav()->topViewController(), viewer) << "the back went no further than the alert";

    // The alert is gone, so the same key now falls to the viewer.
    desktoptest::pressKey(host(), XK_Escape);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return nav()->topViewController() != viewer; }))
        << "the zoomed picture took the back for a pan";
}

} // namespace

} // namespace desktop_back_test
