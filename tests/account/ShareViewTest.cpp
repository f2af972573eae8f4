// The share sheet as a person sees and taps it: its four targets in one row, a tap closing the
// sheet and then sharing by the sheet's share type (the article itself through QQ, or the owner's
// own content), and "取消" or a touch beside the buttons only closing it.
#include "ShareView.h"

#include "ArticleModel.h"
#include "OpenOAuthManager.h"
#include "account/share/ShareFixture.h"

#include "WindowTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <string>
#include <vector>

namespace share_view_test {

namespace {

// Puts a share sheet at the bottom of a window, taps its targets and checks what its owner is
// told. This owner writes the close call and the share call into one list, so the tests can check
// their order as well as their number. It does not remove the sheet when told to close, which lets
// a test tap the same sheet again and makes the test remove it. With the article share type the
// owner hears only the close, and the result is read from QQ's sent messages.
class SheetOwner : public ShareViewDelegate {
public:
    void dissmissShareView() override { calls.push_back("dismiss"); }
    void presentShareTextViewController(int64_t shareType) override { calls.push_back(std::to_string(shareType)); }
    std::vector<std::string> calls;
};

// An owner that shares nothing of its own.
class CloseOnlyOwner : public ShareViewDelegate {
public:
    // Only the close call is overridden, so this class relies on the delegate's own default for
    // the share call.
    void dissmissShareView() override { ++closed; }
    int closed = 0;
};

class ShareViewTest : public testing_support::WindowTest {
protected:
    // The delegate is passed as a weak pointer, so the caller has to keep the owner alive, as the
    // fixture does with its member. The sheet is 288 high and ends at the bottom edge of 568,
    // which puts its top at 280.
    std::shared_ptr<ShareView> showSheet(int64_t shareType, std::weak_ptr<ShareViewDelegate> delegate) {
        auto sheet = ShareView::initWithFrame({0, 568 - 288, 320, 288});
        sheet->setShareType(shareType);
        sheet->setDelegate(std::move(delegate));
        window->addSubview(sheet);
        return sheet;
    }
    std::shared_ptr<ShareView> showSheet(int64_t shareType) { return showSheet(shareType, owner); }
    std::shared_ptr<SheetOwner> owner = std::make_shared<SheetOwner>();
};

TEST_F(ShareViewTest, FourTargetsStandInOneRowUnderTheTitleWithTheirCaptions) {
    auto sheet = showSheet(2);
    EXPECT_TRUE(host.isShowing("分享"));
    // The captions are listed in tag order, so the index in this array is also the tag of the
    // button.
    const char* captions[] = {"微信朋友圈", "新浪微博", "QQ好友", "微信好友"};
    // Each button is 60 wide with a gap of 16, so the left edges are 76 apart: 16, 92, 168, 244.
    // The last one ends at 304, leaving 16 on the right of a sheet 320 wide.
    const double xs[] = {16, 92, 168, 244};
    for (int tag = 0; tag < 4; ++tag) {
        auto button = sheet->targetButton(tag);
        ASSERT_TRUE(button && shows(button)) << tag;
        EXPECT_EQ(button->frame().origin.x, xs[tag]) << tag;
        EXPECT_EQ(button->frame().origin.y, 48) << tag;
        EXPECT_EQ(button->frame().size.width, 60);
        EXPECT_TRUE(button->currentImage()) << "the target's picture, " << tag;
        auto caption = host.findText(captions[tag]);
        ASSERT_TRUE(caption) << captions[tag];
        EXPECT_EQ(caption->frame().origin.x, xs[tag]);
        EXPECT_EQ(caption->frame().origin.y, 118);
    }
    auto cancel = host.findText("取消");
    ASSERT_TRUE(cancel);
    // The text's parent is measured, not the text itself: it starts 235 below the top of the
    // sheet.
    EXPECT_EQ(cancel->superview()->frame().minY(), 288 - 53);

    sheet->setShareTitle("分享给好友");
    EXPECT_TRUE(host.isShowing("分享给好友"));
    // An empty title brings the default back instead of leaving the heading blank.
    sheet->setShareTitle("");
    EXPECT_TRUE(host.isShowing("分享"));
}

TEST_F(ShareViewTest, ATargetClosesTheSheetAndHandsTheOwnerItsShareType) {
    // Indexed by button tag, like the captions: tag 0 is Moments and tag 3 a WeChat chat. The
    // sheet's own share type decides only whether the owner is asked, and the number it receives
    // comes from the button.
    const int64_t expected[] = {OpenOAuthManager::WeChatMoments, OpenOAuthManager::Weibo, OpenOAuthManager::QQFriend,
                                OpenOAuthManager::WeChatChat};
    for (int64_t shareType : {0, 2, 3}) {
        auto sheet = showSheet(shareType);
        for (int tag = 0; tag < 4; ++tag) {
            owner->calls.clear();
            ASSERT_TRUE(host.tap(sheet->targetButton(tag)));
            EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss", std::to_string(expected[tag])}))
                << "sheet type " << shareType << ", target " << tag;
        }
        // Taken away by hand, because the owner only records the close call and the next sheet
        // goes in the same place.
        sheet->removeFromSuperview();
    }
}

TEST_F(ShareViewTest, OtherShareTypesCancelATouchBesideTheButtonsAndACloseOnlyOwnerOnlyClose) {
    // Neither 4 nor -1 is a type the sheet shares by, so the tap closes it and no share call
    // follows.
    for (int64_t shareType : {4, -1}) {
        auto sheet = showSheet(shareType);
        owner->calls.clear();
        ASSERT_TRUE(host.tap(sheet->targetButton(1)));
        EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss"})) << shareType;
        sheet->removeFromSuperview();
    }

    auto sheet = showSheet(2);
    owner->calls.clear();
    ASSERT_TRUE(host.tapText("取消"));
    ASSERT_TRUE(host.tapText("QQ好友")) << "the caption is beside the button";
    // A touch at x 160, 5 points below the sheet's top edge, lies inside the sheet but above the
    // buttons, which start at 48. It is the third of three touches, each adding one "dismiss".
    tap({160, 568 - 288 + 5});
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss", "dismiss", "dismiss"}));
    sheet->removeFromSuperview();

    auto closeOnly = std::make_shared<CloseOnlyOwner>();
    sheet = showSheet(2, closeOnly);
    // A target of type 2 would normally make a share call after closing. Here that call falls
    // through to the default, and the close is still counted once.
    ASSERT_TRUE(host.tap(sheet->targetButton(3)));
    EXPECT_EQ(closeOnly->closed, 1);
}

TEST_F(ShareViewTest, AtNightTheSheetIsDimmedAndItsTargetsStillTakeTaps) {
    // Set before the sheet is created, so the sheet is built in night mode from the start.
    host.context().settings().setBool("nightMode", true);
    auto sheet = showSheet(2);
    ASSERT_TRUE(host.tap(sheet->targetButton(0)));
    // "200" is the number of OpenOAuthManager::WeChatMoments, the value expected for tag 0 in the
    // daytime test as well.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss", "200"}));
    // The dimming view is the last subview and so lies above the buttons. It covers the full
    // height of the sheet and must let touches through, as the tap above showed.
    auto overlay = sheet->subviews().back();
    EXPECT_EQ(overlay->alpha(), 0.5);
    EXPECT_EQ(overlay->frame().size.height, 288);
}

// The article page's sheet shares its article itself, after closing.
class ShareViewArticleTest : public share_tests::ShareFixture {
protected:
    std::shared_ptr<SheetOwner> owner = std::make_shared<SheetOwner>();
};

TEST_F(ShareViewArticleTest, ShareTypeOneSharesTheSheetsArticleToTheTappedTarget) {
    // Only QQ is installed, as the test taps no target but the QQ one, tag 2.
    install({"qq"});
    auto article = std::make_shared<ArticleModel>();
    article->article_id = "77";
    article->article_title = "夏日穿搭";
    article->content = "清爽一夏";
    article->article_share_url = serverBase() + "/index.php/Share/FxArticle/articleDetail?from=app";
    auto sheet = ShareView::initWithFrame({0, 568 - 288, 320, 288});
    sheet->setShareType(ShareView::ShareArticle);
    sheet->setArticleModel(article);
    sheet->setDelegate(owner);
    host().window()->addSubview(sheet);

    ASSERT_TRUE(host().tap(sheet->targetButton(2)));
    // No share number may follow the close here. An owner that was asked as well would share a
    // second time.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"dismiss"})) << "the sheet shares its article itself";
    ASSERT_EQ(qq()->sentMessages().size(), 1u);
    EXPECT_EQ(qq()->sentMessages().back().target, kit::QQTarget::Friend);
    EXPECT_EQ(qq()->sentMessages().back().news.title, "夏日穿搭");
    // The article's address already has a query, ?from=app, so the added parameter has to be
    // joined with & and not with a second question mark.
    EXPECT_NE(qq()->sentMessages().back().news.url.find("&qid=7"), std::string::npos);
    EXPECT_EQ(pendingApp(), AppDelegate::QQPending);
}

} // namespace

} // namespace share_view_test
