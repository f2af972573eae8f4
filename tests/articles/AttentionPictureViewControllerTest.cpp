// The shared picture viewer and its picture pager: the pager's index wrapping around its list,
// the picture in the middle page zooming between 1 and 2 on a double tap, the caption and its
// link to the article, and saving the picture to the photo album after a long press.
#include "ArticleTesting.h"
#include "TestPictures.h"

#include "articles/AttentionPictureViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/MRImgShowView.h"

#include "store/ArticleModel.h"
#include "store/AttentionModel.h"

#include "kit/services/PhotoLibrary.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/Window.h"

#include <cmath>

namespace attention_picture_view_controller_test {

namespace {

using namespace kit::ui;
using Viewer = AttentionPictureViewController;

// Every test here works through one viewer screen or one bare pager, and the helpers keep the
// steps in the order the screens need: build a picture, open it, press, choose.
class AttentionPictureViewControllerTest : public article_testing::ArticleScreenTest {
protected:
    std::string pictureURL() const { return serverBase() + "/static/articles/1.png"; }

    // Gives a new model per call, so a test may change its copy freely. The article's title is set
    // even when `desc` or `articleId` is empty, which lets a test tell a caption taken from the
    // title from one taken from the description.
    std::shared_ptr<AttentionModel> picture(const std::string& desc, const std::string& articleId = "311") {
        auto shared = std::make_shared<AttentionModel>();
        shared->image_url = pictureURL();
        shared->image_desc = desc;
        shared->article_id = articleId;
        shared->article_title = "冬季羽绒服怎么选";
        return shared;
    }
    // The picture and its origin are set before the push, so the viewer has both when it comes on
    // screen. The push is not animated, and settling lets the layout finish before frames are
    // read.
    std::shared_ptr<Viewer> open(std::shared_ptr<AttentionModel> shared, bool fromCollection) {
        auto viewer = std::make_shared<Viewer>();
        viewer->setPicture(std::move(shared));
        viewer->setFromCollection(fromCollection);
        appNav()->pushViewController(viewer, false);
        host().settle();
        return viewer;
    }
    // Counts every action sheet in the window rather than stopping at the first, so a second sheet
    // stacked by a long press would show up as 2.
    size_t sheetsShown() const {
        return host().findAll([](const View& v) { return dynamic_cast<const ActionSheet*>(&v) != nullptr; }).size();
    }
    // A long press on the picture, then the sheet's button `choice`.
    void pressAndChoose(const Viewer& viewer, const std::string& choice) {
        // A failed ASSERT leaves this helper and not the test that called it, which is also why
        // the helper returns void.
        ASSERT_TRUE(host().longPress(viewer.imgShow(), 2.0));
        ASSERT_EQ(sheetsShown(), 1u) << "one sheet however long the press";
        EXPECT_TRUE(isShowing(Viewer::SaveButton));
        ASSERT_TRUE(tapText(choice));
        host().settle();
    }
    // The count covers the whole album, so a test that saves twice expects 1 and then 2.
    static size_t photosSaved() { return kit::PhotoLibrary::shared()->photos().size(); }
};

TEST_F(AttentionPictureViewControllerTest, ThePagersIndexWrapsAroundItsList) {
    std::vector<std::string> pictures;
    for (const char* name : {"1", "2", "3"}) {
        pictures.push_back(serverBase() + "/static/articles/" + name + ".png");
    }
    struct Case {
        int64_t from, to, expected;
    };
    // An index outside 0 to 2 is brought back by whole lengths of the list: -1 + 3 = 2, 3 - 3 = 0,
    // 7 - 6 = 1 and -2 + 3 = 1. The negative cases matter because the C++ remainder of -2 by 3 is
    // -2, not 1. The last case is in range and stays as it is.
    const Case cases[] = {{0, -1, 2}, {2, 3, 0}, {1, 7, 1}, {1, -2, 1}, {0, 2, 2}};
    for (const auto& c : cases) {
        // A new pager for every case keeps one case's index from becoming the start of the next.
        auto view = MRImgShowView::initWithFrame({0, 0, 320, 504}, pictures, c.from, "");
        view->setCurIndex(c.to);
        EXPECT_EQ(view->curIndex(), c.expected) << c.from << " → " << c.to;
    }
    const std::vector<std::string> three{"a", "b", "c"};
    using Triple = std::array<std::string, 3>;
    // The three entries are the left, middle and right pages around the index. At index 0 the left
    // neighbour wraps to "c", at index 2 the right one wraps to "a", and a list of one fills all
    // three pages with the same picture.
    EXPECT_EQ(MRImgShowView::imgListFromIndex(three, 0), (Triple{"c", "a", "b"}));
    EXPECT_EQ(MRImgShowView::imgListFromIndex(three, 1), (Triple{"a", "b", "c"}));
    EXPECT_EQ(MRImgShowView::imgListFromIndex(three, 2), (Triple{"b", "c", "a"}));
    EXPECT_EQ(MRImgShowView::imgListFromIndex({"a"}, 0), (Triple{"a", "a", "a"}));
}

// A camera photo is read for the largest zoom (twice the page's pixels), and the album gets the
// picture at the loader's general bound, not at the page's size.
TEST_F(AttentionPictureViewControllerTest, ThePictureZoomsOnADoubleTap) {
    // The reply must be in place before the viewer opens, since opening it starts the load. 4000
    // by 3000 is larger than either bound checked below.
    setReply("/static/articles/1.png", {200, testing_support::blankPng(4000, 3000), "image/png", {}, false});
    auto viewer = open(picture("图一"), false);
    EXPECT_EQ(viewer->title(), "露米购物助手");
    auto pager = viewer->imgShow();
    ASSERT_TRUE(pager);
    auto middle = pager->imgView("imgCenter");
    ASSERT_TRUE(waitUntil([&] { return middle->image() != nullptr; })) << "the picture loads into the middle page";
    // Resting one page width into the content puts the middle of the three pages in view.
    // Scrolling is off, so this single picture cannot be dragged aside.
    EXPECT_EQ(pager->contentOffset().x, pager->bounds().width());
    EXPECT_FALSE(pager->isScrollEnabled());

    auto zoom = [&] {
        return pager->scrCenter()->zoomScale();
    };
    auto doubleTap = [&] {
        // The point is in content coordinates, so the offset has to be added: with pages 320 wide,
        // the middle of the centre page is at 320 + 160 = 480. It is then converted for the host,
        // which taps by window position.
        Point centre = pager->convertPointTo({pager->contentOffset().x + pager->bounds().width() / 2, 200}, nullptr);
        host().tapAt(centre);
        host().tapAt(centre);
        // Lets the zoom finish before it is read, and keeps these two taps apart from the next
        // pair.
        advance(0.5);
    };
    EXPECT_DOUBLE_EQ(zoom(), 1);
    doubleTap();
    EXPECT_DOUBLE_EQ(zoom(), 2);
    doubleTap();
    EXPECT_DOUBLE_EQ(zoom(), 1);
    // Setting the scale directly goes past the double tap and checks the limits themselves: 5 is
    // cut to 2, and 0.5 is raised to 1.
    pager->scrCenter()->setZoomScale(5);
    EXPECT_DOUBLE_EQ(zoom(), 2) << "never beyond twice";
    pager->scrCenter()->setZoomScale(0.5);
    EXPECT_DOUBLE_EQ(zoom(), 1);
    Size page = middle->bounds().size;
    // One factor of 2 is the largest zoom and the other is the screen's pixels per point, so a
    // page 320 points wide needs 1280 pixels. A fractional width is rounded up.
    EXPECT_EQ(middle->image()->pixelWidth(), int(std::ceil(page.width * 2 * 2)));

    pressAndChoose(*viewer, Viewer::SaveButton);
    ASSERT_TRUE(waitUntil([&] { return toastShown(Viewer::SavedToast); }));
    auto saved = kit::PhotoLibrary::shared()->photo(0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 2364) << "the photo within the general bound";
}

// An empty list has no length to wrap an index by, so the pager must be built without looking up a
// picture, and all three pages stay blank.
TEST_F(AttentionPictureViewControllerTest, AnEmptyListShowsNothing) {
    auto pager = MRImgShowView::initWithFrame({0, 0, 320, 504}, {}, 0, "");
    for (const char* page : {"imgLeft", "imgCenter", "imgRight"}) {
        EXPECT_FALSE(pager->imgView(page)->image()) << page;
    }
}

TEST_F(AttentionPictureViewControllerTest, TheCaptionOfASharedPictureOpensItsArticle) {
    auto viewer = open(picture("一段很长很长的图片说明文字，说的是这件羽绒服的充绒量、含绒量和蓬松度"), true);
    Rect frame = Screen::current().applicationFrame();
    double w = frame.width(), h = frame.height();
    auto caption = viewer->captionLabel();
    ASSERT_TRUE(caption->superview());
    // The long description passed above is not what appears: for a picture from the collection the
    // title takes its place.
    EXPECT_EQ(caption->text(), "冬季羽绒服怎么选") << "the list's pictures show their article's title";
    EXPECT_EQ(caption->numberOfLines(), 1);
    EXPECT_EQ(caption->lineBreakMode(), LineBreakMode::TruncateTail);
    double textHeight = caption->frame().height();
    EXPECT_GT(textHeight, 0);
    // The caption's bottom edge stays at h - 64 whatever the height of its text. On a screen 320
    // wide it runs from 20 to 280, and the arrow from 290 to 302, so the two do not overlap.
    EXPECT_EQ(caption->frame(), Rect(20, h - 64 - textHeight, w - 60, textHeight));
    ASSERT_TRUE(viewer->arrowView());
    EXPECT_TRUE(viewer->arrowView()->image()) << "the arrow picture is in the bundle";
    EXPECT_EQ(viewer->arrowView()->frame(), Rect(w - 30, h - 66 - textHeight, 12, 20));

    ASSERT_TRUE(host().tap(caption));
    transition();
    auto page = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isPush());
    EXPECT_EQ(page->articleChannel(), 3);
    ASSERT_TRUE(page->artModel());
    EXPECT_EQ(page->artModel()->article_id, "311");
    EXPECT_EQ(page->artModel()->article_title, "冬季羽绒服怎么选");
    EXPECT_EQ(page->artModel()->article_url, serverBase() + "/index.php/AppWeb/FxArticle/articleDetail");
    // The ampersands on both sides make the whole pair match, so a value such as 31 would not pass
    // for 3.
    EXPECT_NE(page->webView()->request().url.find("&qid=3&"), std::string::npos) << page->webView()->request().url;
}

TEST_F(AttentionPictureViewControllerTest, CaptionsThatOpenNothing) {
    // A shared picture without a caption shows only the arrow, with nothing to tap.
    auto viewer = open(picture(""), true);
    Rect frame = Screen::current().applicationFrame();
    // The label exists but was never added to the view, although the model has a title: the empty
    // description decides it. With no text height to subtract, the arrow sits at h - 66.
    EXPECT_FALSE(viewer->captionLabel()->superview());
    EXPECT_EQ(viewer->arrowView()->frame(), Rect(frame.width() - 30, frame.height() - 66, 12, 20));
    // The tap's result is left unchecked, as what counts is that the same viewer is still on top
    // afterwards.
    host().tap(viewer->arrowView());
    transition();
    EXPECT_EQ(appNav()->topViewController(), viewer);

    // A picture of an article page shows its caption, which leads nowhere without an article.
    appNav()->popViewController(false);
    viewer = open(picture("图一", ""), false);
    EXPECT_EQ(viewer->captionLabel()->text(), "图一");
    EXPECT_FALSE(viewer->arrowView());
    host().tap(viewer->captionLabel());
    transition();
    EXPECT_EQ(appNav()->topViewController(), viewer);
}

TEST_F(AttentionPictureViewControllerTest, ALongPressSavesThePictureToTheAlbum) {
    auto viewer = open(picture("图一"), false);
    pressAndChoose(*viewer, "取消");
    advance(0.5);
    EXPECT_EQ(sheetsShown(), 0u);
    EXPECT_EQ(photosSaved(), 0u) << "cancelling saves nothing";
    EXPECT_FALSE(toastShown(Viewer::SavedToast));

    // The same viewer is pressed again, so a cancelled sheet must leave the long press working.
    pressAndChoose(*viewer, Viewer::SaveButton);
    ASSERT_TRUE(waitUntil([&] { return toastShown(Viewer::SavedToast); }));
    EXPECT_EQ(photosSaved(), 1u);
    auto saved = kit::PhotoLibrary::shared()->photo(0);
    ASSERT_TRUE(saved);
    EXPECT_GT(saved->size().width, 0);

    // Leaving the screen right after choosing to save still saves.
    advance(3);
    // With the memory cache emptied, the save has to get the picture again and is still under way
    // when the screen is popped. Resetting `viewer` then drops the test's own reference, which
    // would otherwise keep the screen alive.
    kit::ImageLoader::shared()->clearMemory();
    pressAndChoose(*viewer, Viewer::SaveButton);
    appNav()->popViewController(false);
    viewer.reset();
    ASSERT_TRUE(waitUntil([&] { return toastShown(Viewer::SavedToast); }));
    EXPECT_EQ(photosSaved(), 2u);
}

TEST_F(AttentionPictureViewControllerTest, ASaveThatCannotHappenSaysWhere) {
    struct Case {
        std::string name;
        std::string url;
        bool accessDenied;
    };
    const Case cases[] = {
        {"the album refuses", serverBase() + "/static/articles/2.png", true},
        {"the picture is gone", serverBase() + "/static/articles/none.png", false},
        {"no picture address", "", false},
    };
    for (const auto& c : cases) {
        // Set in every round, so the refusal of the first case does not carry over and cause the
        // failures of the other two.
        kit::PhotoLibrary::shared()->setAccessDenied(c.accessDenied);
        auto shared = picture("图一");
        shared->image_url = c.url;
        auto viewer = open(shared, false);
        pressAndChoose(*viewer, Viewer::SaveButton);
        EXPECT_TRUE(waitUntil([&] { return toastShown(Viewer::SaveFailedToast); })) << c.name;
        EXPECT_EQ(photosSaved(), 0u) << c.name;
        // Waits for this failure toast to leave, so the next case cannot pass on it.
        advance(3);
        appNav()->popViewController(false);
    }
}

} // namespace

} // namespace attention_picture_view_controller_test
