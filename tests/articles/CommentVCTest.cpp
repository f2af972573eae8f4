// The comment composer as a reader uses it: typing up to its limit, sending within 120 characters,
// every value reaching the server as it is (signed pairs and body), a refused or unreadable reply
// that keeps the text, and an accepted one that raises the count, tells the lists and closes.
#include "ArticleTesting.h"

#include "articles/CommentVC.h"

#include "net/state/MMUserInfoManager.h"
#include "store/ArticleModel.h"
#include "widgets/MMTimer.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

#include <any>
#include <string>

namespace comment_vc_test {

namespace {

class CommentVCTest : public article_testing::ArticleScreenTest {
protected:
    // The composer opens from an article page for a logged-in reader only, under whom the server
    // keeps the comment on an article it holds.
    std::shared_ptr<CommentVC> openComposer() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});
        m_article = std::make_shared<ArticleModel>();
        m_article->article_id = "7033";
        m_article->comment_num = 4;
        auto composer = std::make_shared<CommentVC>();
        composer->setArticleChannel(2);
        composer->setArtModel(m_article);
        composer->setCommentBlock([this] { ++m_blockRuns; });
        appNav()->pushViewController(composer, false);
        transition();
        return composer;
    }
    std::shared_ptr<ArticleModel> m_article;
    int m_blockRuns = 0;
};

TEST_F(CommentVCTest, OnlyATrimmedTextOfOneTo120CharactersIsSent) {
    auto composer = openComposer();
    EXPECT_TRUE(isShowing("评论"));
    EXPECT_TRUE(isShowing("200"));

    composer->textView()->setText(" \n " + std::string(121, 'a') + "\n");
    composer->sendAction();
    EXPECT_TRUE(isShowing("字数超过限制"));
    composer->textView()->setText("  \n  ");
    composer->sendAction();
    EXPECT_TRUE(isShowing("评论不能为空"));
    advance(1);
    EXPECT_TRUE(received("Fx/sendComment").empty());

    // 120 characters that count as two bytes or more each are still 120.
    std::string text;
    for (int i = 0; i < 120; ++i) {
        text += "好";
    }
    composer->textView()->setText("\n" + text + " ");
    composer->sendAction();
    EXPECT_FALSE(composer->sendButton()->isUserInteractionEnabled());
    ASSERT_TRUE(waitForRequests("Fx/sendComment"));
    auto sent = received("Fx/sendComment").back();
    EXPECT_TRUE(sent.signatureValid);
    EXPECT_EQ(kit::base64Decode(sent.pair("content").value_or("")), text);
    EXPECT_EQ(sent.pair("article_id"), "7033");
    EXPECT_EQ(sent.pair("qid"), "2");
    EXPECT_EQ(sent.pair("user_ip"), CommentVC::getAddress());
}

TEST_F(CommentVCTest, EveryValueReachesTheServerAsItIsThroughTheRequestLayersEncoding) {
    // "???" and "~~~" make Base64 with "/" and "+"; an article id of a page may hold anything.
    ASSERT_EQ(kit::base64Encode("???~~~"), "Pz8/fn5+");
    auto composer = openComposer();
    m_article->article_id = "77/qid/9&qid=8";
    composer->textView()->setText("???~~~ >>>");
    composer->sendAction();
    ASSERT_TRUE(waitForRequests("Fx/sendComment"));
    auto sent = received("Fx/sendComment").back();
    EXPECT_TRUE(sent.signatureValid);
    EXPECT_EQ(kit::base64Decode(sent.pair("content").value_or("")), "???~~~ >>>");
    EXPECT_EQ(sent.pair("article_id"), "77/qid/9&qid=8");
    EXPECT_EQ(sent.pair("qid"), "2");
    EXPECT_EQ(sent.body.find("qid=8"), std::string::npos) << sent.body;
}

TEST_F(CommentVCTest, ARefusedOrUnreadableReplyKeepsTheTextForAnotherTry) {
    auto composer = openComposer();
    struct Case {
        std::string name;
        devserver::Reply reply;
        std::string toast;
    };
    const Case cases[] = {
        {"refused", devserver::replyOf(200, devserver::envelope(1, "含有敏感词")), "评论失败"},
        {"unreadable", devserver::replyOf(200, "<html>busy</html>", "text/html"), "评论失败"},
    };
    size_t count = 0;
    for (const auto& each : cases) {
        setReply("Fx/sendComment", each.reply);
        composer->textView()->setText("很实用");
        composer->sendAction();
        ASSERT_TRUE(waitForRequests("Fx/sendComment", ++count));
        ASSERT_TRUE(waitUntil([&] { return composer->sendButton()->isUserInteractionEnabled(); })) << each.name;
        EXPECT_TRUE(isShowing(each.toast)) << each.name;
        EXPECT_EQ(composer->textView()->text(), "很实用");
        EXPECT_EQ(m_article->comment_num, 4);
        EXPECT_EQ(m_blockRuns, 0);
    }
    stopServer();
    composer->sendAction();
    ASSERT_TRUE(waitForText("请检查您的网络设置!"));
    EXPECT_TRUE(composer->sendButton()->isUserInteractionEnabled());
}

TEST_F(CommentVCTest, AnAcceptedCommentRaisesTheCountTellsTheListsAndClosesEvenWhenTheSharedTimerIsTaken) {
    auto composer = openComposer();
    std::shared_ptr<ArticleModel> announced;
    auto token =
        kit::AppContext::current().notifications().addObserver("AddComment", [&](const kit::Notification& note) {
            if (auto* article = std::any_cast<std::shared_ptr<ArticleModel>>(&note.object())) {
                announced = *article;
            }
        });
    composer->textView()->setText("很实用");
    composer->sendAction();
    ASSERT_TRUE(waitForText("评论成功"));
    EXPECT_EQ(m_article->comment_num, 5);
    EXPECT_EQ(announced, m_article);
    EXPECT_EQ(m_blockRuns, 1);
    EXPECT_FALSE(composer->sendButton()->isUserInteractionEnabled());
    EXPECT_TRUE(composer->indicator()->isAnimating());

    // A tip takes the shared timer meanwhile; the composer closes all the same.
    MMTimer::sharedTimer()->setTargetTimeIntervalAction(composer, 5, [] {});
    advance(CommentVC::CloseDelay);
    transition();
    EXPECT_NE(appNav()->topViewController(), composer);
}

TEST_F(CommentVCTest, TypingStopsAt200CharactersButDeletingGoesOn) {
    auto composer = openComposer();
    auto& view = *composer->textView();
    view.setText(std::string(199, 'a'));
    EXPECT_TRUE(composer->shouldChangeText(view, {199, 0}, "一段很长的粘贴文字"));
    view.setText(std::string(200, 'a'));
    EXPECT_FALSE(composer->shouldChangeText(view, {200, 0}, "b"));
    EXPECT_TRUE(isShowing("字数超过限制"));
    EXPECT_TRUE(composer->shouldChangeText(view, {199, 1}, ""));
}

} // namespace

} // namespace comment_vc_test
