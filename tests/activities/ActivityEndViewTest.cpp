// The finished activity's view as its seller and a participant see it: the screenshots (none, one
// row, two rows), the rating with its submit button, and the report menu built from the server's
// reasons, whose "其他" opens the report screen.
#include "activities/ActivityEndView.h"
#include "activities/ActivityTesting.h"
#include "activities/ReportController.h"
#include "activities/StarsView.h"

#include "BundlePicture.h"
#include "TestPictures.h"

#include "kit/services/PhotoBrowser.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PlaceholderTextView.h"

#include <nlohmann/json.hpp>

namespace activity_end_view_test {

namespace {

using activity_tests::ActivityScreenTest;

// What the view shows depends on who is logged in, so a test calls logIn first and showEndView
// after. User 501 is the seller and user 8 a participant. Server replies that differ from the
// usual ones are set before the step that asks for them.
class ActivityEndViewTest : public ActivityScreenTest {
protected:
    // The end view of ended activity 9003 (ac_id 7003) of seller 501, as the join area places it.
    std::shared_ptr<ActivityEndView> showEndView(kit::Value scoreInfo) {
        endView = ActivityEndView::initWithFrame({0, 180, 320, 388});
        // Both ids go in before the dictionary, whose arrival builds the sections, so the view
        // already knows the activity and its seller by then.
        endView->setActivity_id("7003");
        endView->setWs_id("501");
        host().window()->addSubview(endView);
        endView->setScoreInfo_dic(std::move(scoreInfo));
        return endView;
    }
    kit::Value screens(int count) const {
        kit::Value list = kit::Value::array();
        for (int i = 0; i < count; ++i) {
            // Alternates between 1.png and 2.png, so a list of three holds 1, 2, 1 and the picture
            // at index 1 is 2.png.
            list.push_back(serverBase() + "/static/goods/" + std::to_string(i % 2 + 1) + ".png");
        }
        return list;
    }
    // Thumbnail side: (320 - 55) / 6 wide, 1.14 times as high.
    static constexpr double ThumbWidth = (320.0 - 55) / 6;
    // The 55 is two side margins of 15 and five gaps of 5. A thumbnail is thus about 44.17 wide
    // and 50.35 high.
    static constexpr double ThumbHeight = 1.14 * ThumbWidth;

    // Null while no menu is open, which lets the tests wait for the menu to appear.
    std::shared_ptr<kit::ui::ActionSheet> menu() const { return host().find<kit::ui::ActionSheet>(); }
    std::vector<std::string> menuTitles() const {
        std::vector<std::string> titles;
        auto sheet = menu();
        // Without a sheet the loop doesn't run and the list is empty. The cancel button counts
        // among the buttons and comes last.
        for (int i = 0; sheet && i < sheet->numberOfButtons(); ++i) {
            titles.push_back(sheet->buttonTitleAtIndex(i));
        }
        return titles;
    }

    // The view shown last. showEndView replaces this pointer but leaves the earlier view in the
    // window, so a test that shows several removes each one itself.
    std::shared_ptr<ActivityEndView> endView;
};

TEST_F(ActivityEndViewTest, TheSellerSeesOnlyTheScreenshotsWithTheUploadNote) {
    logIn("501");
    showEndView({{"my_score", 0}, {"screen_list", screens(2)}});
    EXPECT_TRUE(isShowing("红包活动详情截图"));
    EXPECT_TRUE(host().findTextContaining("上传活动过程中你发的红包截图"));
    // No rating section is built for the seller at all; it is not merely hidden.
    EXPECT_FALSE(endView->scoreView());
    EXPECT_FALSE(isShowing("活动评分"));
    EXPECT_FALSE(isShowing("举报"));
    EXPECT_EQ(endView->photosView()->frame().height(), 388) << "stretched over the whole view";
    // The note pushes the thumbnails down to 75.
    EXPECT_EQ(endView->imgsView()->frame().minY(), 30 + 5 + 40) << "the thumbnails start below the note";
}

TEST_F(ActivityEndViewTest, ScreenshotsStandSixToARow) {
    logIn("8");
    // Six pictures fill one row and a seventh starts the second. The container is two thumbnails
    // high (about 100.7) in both cases, while the section grows from 110 to about 180.35. With no
    // pictures there is no container.
    struct Case {
        int count;
        bool container;
        double sectionHeight;
        double containerHeight;
    } cases[] = {
        {0, false, 110, 0},
        {6, true, 110, 2 * ThumbHeight},
        {7, true, ThumbHeight + 130, 2 * ThumbHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        showEndView({{"screen_list", screens(c.count)}});
        EXPECT_DOUBLE_EQ(endView->photosView()->frame().height(), c.sectionHeight);
        // ASSERT, because the lines after the branch dereference the container.
        ASSERT_EQ(endView->imgsView() != nullptr, c.container);
        if (!c.container) {
            // Without screenshots a single placeholder tile stands where the first thumbnail
            // would. It is found by its picture, since the view gives no access to it.
            auto tiles = host().findAll([](const kit::ui::View& v) {
                auto image = dynamic_cast<const kit::ui::ImageView*>(&v);
                return image && image->image() == bundlePicture("lb_add_photo.png");
            });
            ASSERT_EQ(tiles.size(), 1u);
            EXPECT_DOUBLE_EQ(tiles.front()->frame().minX(), 15);
            EXPECT_DOUBLE_EQ(tiles.front()->frame().width(), ThumbWidth);
            // Taken out of the window so that the next case measures and searches its own view
            // alone.
            endView->removeFromSuperview();
            continue;
        }
        EXPECT_DOUBLE_EQ(endView->imgsView()->frame().height(), c.containerHeight);
        auto thumbnails = endView->imgsView()->subviews();
        ASSERT_EQ(thumbnails.size(), size_t(c.count));
        // The last thumbnail checks the grid. The sixth has column 5 and row 0, and its right edge
        // is at 305, leaving the margin of 15. The seventh has column 0 and row 1, so it is back
        // at x = 15 and lies at y of about 55.35.
        const auto last = thumbnails.back()->frame();
        EXPECT_DOUBLE_EQ(last.minX(), (ThumbWidth + 5) * ((c.count - 1) % 6) + 15);
        EXPECT_DOUBLE_EQ(last.minY(), (ThumbHeight + 5) * ((c.count - 1) / 6));
        // The rating section follows the photos section at a distance of 10, so it moves down when
        // a second row makes the photos higher.
        EXPECT_DOUBLE_EQ(endView->scoreView()->frame().minY(), endView->photosView()->frame().maxY() + 10);
        endView->removeFromSuperview();
    }
}

TEST_F(ActivityEndViewTest, ANewDictionaryReplacesBothSections) {
    logIn("8");
    showEndView({{"my_score", 0}, {"screen_list", screens(7)}});
    // Going from seven pictures to one and from no score to 5 shows that nothing of the first
    // dictionary stays: not its views, its height or its enabled button.
    endView->setScoreInfo_dic({{"my_score", 5}, {"screen_list", screens(1)}});
    EXPECT_EQ(endView->subviews().size(), 2u) << "one photos section and one rating section";
    EXPECT_EQ(endView->imgsView()->subviews().size(), 1u);
    EXPECT_DOUBLE_EQ(endView->photosView()->frame().height(), 110);
    EXPECT_FALSE(endView->scoreButton()->isEnabled());
}

TEST_F(ActivityEndViewTest, AThumbnailOpensTheScreenshotsFullScreenAtItself) {
    // Set before the view is shown, so the second thumbnail's address already answers with the
    // large picture when it is asked for.
    setReply("/static/goods/2.png", {200, testing_support::blankPng(4000, 3000), "image/png", {}, false});
    logIn("8");
    showEndView({{"screen_list", screens(3)}});
    ASSERT_TRUE(host().tap(endView->imgsView()->subviews()[1]));
    advance(0.5);
    // The cast gives null if nothing or some other screen was presented, and the ASSERT then stops
    // the test before the browser is used.
    auto browser = std::dynamic_pointer_cast<kit::ui::PhotoBrowser>(appNav()->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->count(), 3u);
    EXPECT_EQ(browser->currentIndex(), 1u);
    // The camera-sized screenshot is read at the screen's 640 pixels across, which it fills.
    ASSERT_TRUE(waitUntil([&] {
        auto shown = browser->displayedImage();
        // An image narrower than 640 pixels doesn't end the wait. The exact check afterwards would
        // catch the picture being read at its full 4000.
        return shown && shown->pixelWidth() >= 640;
    }));
    EXPECT_EQ(browser->displayedImage()->pixelWidth(), 640);
}

TEST_F(ActivityEndViewTest, AnEarlierRatingShowsItsStarsAndLocksTheButton) {
    logIn("8");
    showEndView({{"my_score", 4}, {"screen_list", screens(1)}});
    ASSERT_TRUE(endView->starsView());
    EXPECT_EQ(endView->starsView()->score(), 4);
    EXPECT_FALSE(endView->scoreButton()->isEnabled());
    EXPECT_EQ(endView->scoreButton()->backgroundColor(), kit::ui::Color::fromRGB(224, 224, 224));
    // The row is 190 wide, as five stars of 30 with gaps of 10 need, and 65 on either side centres
    // it in 320.
    EXPECT_EQ(endView->starsView()->frame(), (kit::ui::Rect{65, 50.5, 190, 30}));
    ASSERT_TRUE(tapText("提交评分"));
    // A second goes by so that a request wrongly sent by the locked button would have arrived
    // before the check.
    advance(1);
    EXPECT_TRUE(received("WsApp/userScoreWs").empty());
}

TEST_F(ActivityEndViewTest, ARatingSendsTheStarsTouched) {
    logIn("8");
    // A null score counts as not yet rated, like 0, and leaves the button enabled.
    showEndView({{"my_score", nullptr}, {"screen_list", kit::Value::array()}});
    EXPECT_TRUE(endView->scoreButton()->isEnabled());
    EXPECT_EQ(endView->scoreButton()->backgroundColor(), kit::ui::Color::fromRGB(254, 84, 89));
    ASSERT_TRUE(tapText("提交评分"));
    ASSERT_TRUE(waitForRequests("WsApp/userScoreWs"));
    // The zero is sent to the server rather than stopped on the device.
    EXPECT_EQ(received("WsApp/userScoreWs").back().pair("score"), "0") << "untouched stars";
    ASSERT_TRUE(waitUntil([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "评分失败|请先选择评分");
    // The alert must go before the next step: the later wait for any alert text would otherwise
    // end at once on this old one.
    closeAlert();

    auto stars = endView->starsView();
    // The star at index 2 is the third, which makes the score 3.
    ASSERT_TRUE(host().tap(stars->subviews()[2]));
    ASSERT_TRUE(tapText("提交评分"));
    // Waits for two requests in all, since the refused rating has already been received and would
    // satisfy a wait for one.
    ASSERT_TRUE(waitForRequests("WsApp/userScoreWs", 2));
    const auto sent = received("WsApp/userScoreWs").back();
    EXPECT_EQ(sent.pair("ac_id"), "7003");
    EXPECT_EQ(sent.pair("score"), "3");
    ASSERT_TRUE(waitUntil([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "评分成功|非常感谢，你的评分已提交成功");
}

TEST_F(ActivityEndViewTest, TheReportMenuHoldsTheServersReasonsAndSendsTheOneChosen) {
    logIn("8");
    showEndView({{"screen_list", kit::Value::array()}});
    ASSERT_TRUE(tapText("举报"));
    // The menu can't open with the tap itself, because its titles come from the server's reply.
    ASSERT_TRUE(waitUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"虚假活动", "活动结束未发红包", "诱导分享", "其他", "取消"}));
    ASSERT_TRUE(tapText("活动结束未发红包"));
    ASSERT_TRUE(waitForRequests("WsApp/userReportWs"));
    // The chosen button's title is sent as the report's text, so the reason must reach the server
    // unchanged.
    EXPECT_EQ(received("WsApp/userReportWs").back().pair("content"), "活动结束未发红包");
    EXPECT_EQ(received("WsApp/userReportWs").back().pair("ac_id"), "7003");
    ASSERT_TRUE(waitUntil([&] { return !systemAlertText().empty(); }));
    EXPECT_EQ(systemAlertText(), "提交成功|非常感谢，你的意见已提交成功");
}

TEST_F(ActivityEndViewTest, ARefusedReasonsReplyStillOffersOtherAndCancel) {
    logIn("8");
    // A non-zero error code instead of a list of reasons. The app's own two entries must still be
    // offered.
    setApiReply("WsApp/getReportInfo", devserver::envelope(5, "举报太频繁"));
    showEndView({{"screen_list", kit::Value::array()}});
    ASSERT_TRUE(tapText("举报"));
    ASSERT_TRUE(waitUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"其他", "取消"}));
    // The server's message is shown as well as the menu, and its alert has to be closed before the
    // menu can be used.
    EXPECT_EQ(systemAlertText(), " 错误 |举报太频繁");
    closeAlert();
    ASSERT_TRUE(tapText("取消"));
    advance(1);
    // Choosing cancel must not send its own title as a reason.
    EXPECT_TRUE(received("WsApp/userReportWs").empty());
}

TEST_F(ActivityEndViewTest, OtherOpensTheReportScreenForTheActivity) {
    logIn("8");
    showEndView({{"screen_list", kit::Value::array()}});
    ASSERT_TRUE(tapText("举报"));
    ASSERT_TRUE(waitUntil([&] { return menu() != nullptr; }));
    ASSERT_TRUE(tapText("其他"));
    // Lets the push finish, so that the navigation's top screen is the new one.
    transition();
    auto report = std::dynamic_pointer_cast<ReportController>(appNav()->topViewController());
    ASSERT_TRUE(report);
    // The report screen gets the activity's id from the end view, not from the dictionary, which
    // holds no id here.
    EXPECT_EQ(report->activity_id(), "7003");
    EXPECT_TRUE(isShowing("填写举报原因"));
    EXPECT_TRUE(isShowing("限200字以内"));
}

} // namespace

} // namespace activity_end_view_test
