// The Weibo share composer of an article, the comment row and the count holder, as a person meets
// them: typing within and past the limit, sending nothing or a text, swiping back; the sample
// comment and its like button logged out, offline and online.
#include "ArticleModel.h"
#include "CommentListCell.h"
#include "MMUserInfoManager.h"
#include "OpenOAuthManager.h"
#include "ShareArticleVC.h"
#include "ShowNumberView.h"

#include "net/state/MMNetworkNotifcator.h"
#include "net/state/ServerAppFixture.h"
#include "widgets/BundlePicture.h"

#include "kit/net/Reachability.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace article_share_composer_test {

namespace {

using namespace kit::ui;

// Drives the share composer, the comment row and the count holder through a running app and checks
// what shows on the screen. The composer tests open it through openComposer, then type, send, drag
// or cancel, and read the outcome from the navigation stack and from the article held by the
// shared OpenOAuthManager. The comment row is made on its own and taken through logged out,
// offline and online in that order, as login and network state are shared and carry over from one
// step to the next. The count holder needs neither login nor network.
class ArticleShareComposerTest : public net_tests::ServerAppFixture {
protected:
    std::shared_ptr<ShareArticleVC> openComposer() {
        auto article = std::make_shared<ArticleModel>();
        article->article_id = "88";
        article->article_title = "秋冬围巾怎么挑";
        auto composer = std::make_shared<ShareArticleVC>();
        // Article and channel are set before the push, so that they are there when the screen
        // builds its title and starting text.
        composer->setArticleModel(article);
        composer->setShareChannel(OpenOAuthManager::Weibo);
        appNav()->pushViewController(composer, false);
        host().settle();
        return composer;
    }
    // Puts the cursor at `position` of the text and types one character.
    bool typeAt(ShareArticleVC& composer, size_t position, const std::string& character) {
        auto& textView = *composer.textView();
        host().tap(composer.textView());
        // The selection is set after the tap, so the wanted position replaces wherever the tap
        // left the cursor.
        textView.setSelectedRange({position, 0});
        return host().type(character);
    }
};

TEST_F(ArticleShareComposerTest, TheComposerStartsWithTheTitleAndTypingStopsAfterTheHundredthPlace) {
    auto composer = openComposer();
    EXPECT_EQ(composer->title(), "分享到新浪微博");
    EXPECT_EQ(composer->textView()->text(), "秋冬围巾怎么挑  (分享自 @露米购物助手)");
    EXPECT_TRUE(isShowing("已附带原文链接及图片"));
    EXPECT_TRUE(isShowing("100"));

    // Setting the text directly fills the 100 places at once. The character typed at position 100
    // is still taken, which makes 101; the one at position 101 is refused and brings up the tip.
    composer->textView()->setText(std::string(100, 'a'));
    ASSERT_TRUE(typeAt(*composer, 100, "b"));
    EXPECT_EQ(composer->textView()->text(), std::string(100, 'a') + "b");
    EXPECT_FALSE(isShowing(ShareArticleVC::TooLongTip));
    typeAt(*composer, 101, "c");
    EXPECT_EQ(composer->textView()->text(), std::string(100, 'a') + "b") << "refused";
    EXPECT_TRUE(isShowing(ShareArticleVC::TooLongTip));
}

TEST_F(ArticleShareComposerTest, SendingOnlyBlanksAsksForATextAndATextGoesToTheShareManager) {
    auto composer = openComposer();
    // Spaces and line breaks only: the text is not empty, yet it counts as empty for sending.
    composer->textView()->setText(" \n  \n");
    ASSERT_TRUE(tapText("发送"));
    host().settle();
    auto sheet = host().find<ActionSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), ShareArticleVC::EmptyTitle);
    EXPECT_TRUE(isShowing("确定"));
    // The manager's article is the sign that something was handed over, so it has to be null here
    // and is checked again after the second attempt.
    EXPECT_FALSE(OpenOAuthManager::sharedManager()->articleModel()) << "nothing shared";
    // The sheet has to be closed first, so that the next tap reaches the send button.
    ASSERT_TRUE(tapText("确定"));
    host().settle();

    composer->textView()->setText("  好看又保暖 ");
    ASSERT_TRUE(tapText("发送"));
    host().settle();
    auto shared = OpenOAuthManager::sharedManager()->articleModel();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->article_id, "88");
    EXPECT_EQ(appNav()->topViewController(), composer) << "the composer stays open";
}

TEST_F(ArticleShareComposerTest, ASwipeOfMoreThanTwentyPointsToTheRightCloses) {
    auto composer = openComposer();
    // 15 points lie below the limit of 20 and leave the composer open; 30 points lie above it and
    // close it.
    ASSERT_TRUE(host().drag(composer->view(), {15, 0}));
    transition();
    EXPECT_EQ(appNav()->topViewController(), composer);
    ASSERT_TRUE(host().drag(composer->view(), {30, 0}));
    transition();
    EXPECT_NE(appNav()->topViewController(), composer);

    // The swipe closed the first composer, so the cancel button needs a new one.
    composer = openComposer();
    ASSERT_TRUE(tapText("取消"));
    transition();
    EXPECT_NE(appNav()->topViewController(), composer);
}

TEST_F(ArticleShareComposerTest, TheCommentRowShowsTheSampleAndItsLikeOnlyPulses) {
    auto cell = std::make_shared<CommentListCell>();
    // An empty value, a string and a number all lead to the same sample, so the row's texts don't
    // depend on what it is given.
    for (std::any given : {std::any(), std::any(std::string("任何评论")), std::any(int64_t{7})}) {
        cell->setCommentModel(given);
        EXPECT_EQ(cell->nameLabel()->text(), "幸福的守望者");
        EXPECT_EQ(cell->contentlabel()->text(), "啦啦啦啦喜欢喜欢     喜欢~");
        EXPECT_EQ(cell->layerNumlabel()->text(), "2楼");
        EXPECT_EQ(cell->timeLabel()->text(), "1小时前");
        EXPECT_EQ(cell->zanCountLabel()->text(), "111");
        EXPECT_EQ(cell->zanButton()->image(ControlState::Normal), bundlePicture("opt_right_h_2.png"));
    }
    EXPECT_DOUBLE_EQ(cell->faceImg()->cornerRadius(), 20);

    // Logged out: the login popup, no pulse.
    cell->zanAction();
    EXPECT_TRUE(isShowing("这个功能需要登录才能使用！\n登录会有积分送哦"));
    EXPECT_TRUE(cell->zanButton()->animationKeys().empty());
    ASSERT_TRUE(tapText("关闭"));

    // Stored user data with a uid is what makes the next steps count as logged in.
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", 10001}, {"isActived", true}});
    auto network = MMNetworkNotifcator::sharedNotifcator();
    // The app's notifier and the kit's reachability are two separate states, and both are set so
    // that they agree.
    network->setNetStatus(kit::NetworkStatus::NotReachable);
    kit::Reachability::shared()->setStatusForTesting(kit::NetworkStatus::NotReachable);
    cell->zanAction();
    EXPECT_TRUE(cell->zanButton()->animationKeys().empty()) << "offline nothing happens";

    network->setNetStatus(kit::NetworkStatus::WiFi);
    kit::Reachability::shared()->setStatusForTesting(kit::NetworkStatus::WiFi);
    // The second like pulses again and the picture stays the same, so a like is not taken back by
    // another tap. Half a second passes after each one.
    for (int like = 0; like < 2; ++like) {
        cell->zanAction();
        EXPECT_EQ(cell->zanButton()->animationKeys(), std::vector<std::string>{CommentListCell::PulseKey});
        EXPECT_EQ(cell->zanButton()->image(ControlState::Normal), bundlePicture("opt_right_2.png"));
        advance(0.5);
    }
    EXPECT_EQ(cell->zanCountLabel()->text(), "111");
    EXPECT_TRUE(received().empty() || received("Fx").empty()) << "nothing is sent";
}

TEST_F(ArticleShareComposerTest, TheCountHolderMakesItsThreeEmptyLabelsOnlyWhenAsked) {
    auto holder = ShowNumberView::initWithFrame({0, 0, 200, 20});
    EXPECT_TRUE(holder->subviews().empty());
    // Even with an article set, initUI leaves the labels' texts empty; it only creates them with
    // font and colour.
    holder->setArticle(std::make_shared<ArticleModel>());
    holder->initUI();
    ASSERT_EQ(holder->subviews().size(), 3u);
    for (const auto& label : {holder->readLabel(), holder->readNum(), holder->collectLabel()}) {
        EXPECT_TRUE(label->text().empty());
        EXPECT_EQ(label->font(), Font::system(11));
        EXPECT_EQ(label->textColor(), Color::fromRGB(116, 116, 116));
    }
}

} // namespace

} // namespace article_share_composer_test
