// The feedback page as a person uses it: what the feedback client receives (trimmed text and QQ
// number, the user's id and never the sign), the 200-character cap on typing and pasting, the
// refusals before anything is sent, and a failed post that keeps the page and its text.
#include "SuggestViewController.h"
#include "RecBottomView.h"

#include "MMUserInfoManager.h"
#include "account/LoginScreenTest.h"

#include "kit/base/Text.h"
#include "kit/services/FeedbackClient.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PlaceholderTextView.h"

#include <nlohmann/json.hpp>

#include <string>

namespace suggest_view_controller_test {

namespace {

// Drives the feedback page inside the running app and reads back what it hands to the shared
// feedback client. A test opens the page, types by tapping its fields and presses the picture
// button; the client then holds the post as JSON text until answerPost() plays the service's
// reply, so the time between sending and answering can be looked at too. Posts pile up in the
// client in sending order, and lastPost() parses the newest. The text area and the QQ field keep
// their contents between steps, so what a test typed earlier counts in a later send.
class SuggestViewControllerTest : public account_tests::LoginScreenTest {
protected:
    std::shared_ptr<SuggestViewController> open() {
        auto page = std::make_shared<SuggestViewController>();
        appNav()->pushViewController(page, true);
        // The push is animated; this lets it finish before the caller taps anything on the page.
        transition();
        return page;
    }
    // Taps the text area and the QQ field and types into them.
    void fillIn(SuggestViewController& page, const std::string& text, const std::string& qq) {
        // Typing goes to whichever field has the keyboard, so each text needs its own tap first.
        // Nothing is cleared here: new text joins what the field already holds.
        ASSERT_TRUE(host().tap(page.textView()));
        ASSERT_TRUE(type(text));
        ASSERT_TRUE(host().tap(page.qqField()));
        ASSERT_TRUE(type(qq));
    }
    void send() { ASSERT_TRUE(host().tap(pictureButton("advise_upload.png"))); }
    std::shared_ptr<kit::FeedbackClient> feedback() const { return kit::FeedbackClient::shared(); }
    // Needs at least one post, since back() has nothing to return from an empty list.
    nlohmann::json lastPost() const { return nlohmann::json::parse(feedback()->posts().back()); }
};

TEST_F(SuggestViewControllerTest, ShowsTheFormWithTheInvitationUnderIt) {
    auto page = open();
    EXPECT_TRUE(isShowing("建议与帮助"));
    EXPECT_EQ(page->textView()->placeholder(), "写评论...");
    EXPECT_TRUE(page->textView()->isShowingPlaceholder());
    EXPECT_EQ(page->qqField()->placeholder(), "QQ号码（必填）");
    EXPECT_TRUE(isShowing("0/200"));
    EXPECT_TRUE(isShowing("欢迎来提建议！"));
    EXPECT_TRUE(isShowing("“露米购物助手”团队非常期待你的建议和批评。"));
    EXPECT_TRUE(isShowing(std::string("官方QQ群：") + RecBottomView::OfficialQQGroup));

    ASSERT_TRUE(host().tap(page->textView()));
    EXPECT_TRUE(page->textView()->isFirstResponder());
    ASSERT_TRUE(tapText("欢迎来提建议！"));
    EXPECT_FALSE(page->textView()->isFirstResponder()) << "a tap beside the fields puts the keyboard away";

    auto titleOnly = RecBottomView::initWithFrame({0, 0, 300, 240}, 0);
    EXPECT_EQ(titleOnly->subviews().size(), 1u) << "pattern 0: the title alone";
}

TEST_F(SuggestViewControllerTest, SendsTheTrimmedTextAndNumberWithTheUsersIdAndClosesWhenDelivered) {
    // The login has to be complete before the page sends, because the uid in the post is that of
    // the logged-in user.
    MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    auto page = open();
    fillIn(*page, "  \n 比价很准，希望多些母婴用品 \n", "  123456789 ");
    send();

    ASSERT_EQ(feedback()->posts().size(), 1u);
    nlohmann::json post = lastPost();
    // Text and number travel as one string: the trimmed text, then "。QQ:", then the trimmed
    // number.
    EXPECT_EQ(post["content"], "比价很准，希望多些母婴用品。QQ:123456789");
    EXPECT_EQ(post["type"], "user_reply");
    EXPECT_EQ(post["contact"], (nlohmann::json{{"uid", "10001"}}));
    // Searched in the raw post, not the parsed one, so the sign would be found under whatever key
    // it stood.
    EXPECT_EQ(feedback()->posts().back().find("a3f1c9d27e4b8f60"), std::string::npos) << "the sign stays home";
    EXPECT_FALSE(page->view()->isUserInteractionEnabled()) << "one post at a time";

    // Without an argument the post counts as delivered; a text given here, as in the next test, is
    // the error.
    feedback()->answerPost();
    ASSERT_TRUE(isShowing("你的建议已成功送达，非常感谢~"));
    EXPECT_TRUE(page->view()->isUserInteractionEnabled());
    ASSERT_TRUE(tapText("确定"));
    transition();
    EXPECT_NE(appNav()->topViewController(), page);
}

TEST_F(SuggestViewControllerTest, AFailedPostKeepsThePageAndItsTextForAnotherTry) {
    auto page = open();
    fillIn(*page, "搜索结果太少", "55667788");
    send();
    EXPECT_EQ(lastPost()["contact"], (nlohmann::json{{"uid", "-1"}})) << "nobody logged in";
    feedback()->answerPost("the service timed out");
    ASSERT_TRUE(isShowing("矮油~没提交成，再来~"));
    ASSERT_TRUE(tapText("确定"));
    transition();
    EXPECT_EQ(appNav()->topViewController(), page);
    EXPECT_EQ(page->textView()->text(), "搜索结果太少");
    EXPECT_EQ(page->qqField()->text(), "55667788");

    // Nothing is typed again: the second post is built from the fields as they stand, and its
    // going out shows that the page takes taps after a failure.
    send();
    ASSERT_EQ(feedback()->posts().size(), 2u);
    EXPECT_EQ(lastPost()["content"], "搜索结果太少。QQ:55667788");
}

TEST_F(SuggestViewControllerTest, NothingIsSentWithoutATextOrANumber) {
    auto page = open();
    fillIn(*page, "  \n\n  ", "12345");
    send();
    // What follows checks that something is absent, so a post or message on its way first gets the
    // time to appear.
    host().settle();
    EXPECT_TRUE(feedback()->posts().empty());
    EXPECT_FALSE(isShowing("请输入QQ号码")) << "a blank text says nothing";

    // Empties what the first half typed; otherwise the number 12345 would still stand in front of
    // the blanks and count.
    page->textView()->setText("");
    page->qqField()->setText("");
    fillIn(*page, "能加个暗色模式吗", "   ");
    send();
    EXPECT_TRUE(isShowing("请输入QQ号码"));
    EXPECT_TRUE(feedback()->posts().empty());
    EXPECT_EQ(page->textView()->text(), "能加个暗色模式吗");
    EXPECT_TRUE(page->view()->isUserInteractionEnabled());
}

TEST_F(SuggestViewControllerTest, TheTextStopsAt200CharactersAsThePlatformCountsThem) {
    auto page = open();
    ASSERT_TRUE(host().tap(page->textView()));
    // Leaves room for two UTF-16 units, which is what the emoji takes as a surrogate pair: 198 + 2
    // = 200.
    ASSERT_TRUE(type(std::string(198, 'a')));
    ASSERT_TRUE(type("😀"));
    EXPECT_TRUE(isShowing("200/200")) << "an emoji counts two";
    EXPECT_FALSE(page->textView()->isShowingPlaceholder());
    // type() still reports true for the refused letter, so the length is what shows the refusal.
    ASSERT_TRUE(type("b"));
    EXPECT_EQ(kit::utf16Length(page->textView()->text()), 200u) << "the 201st is refused";

    // One step back removes the whole emoji, both units: 200 - 2 = 198.
    ASSERT_TRUE(host().deleteBackward());
    EXPECT_TRUE(isShowing("198/200"));
    // 198 + 3 = 201, so not even the two letters that would fit go in; "ab" gives exactly 200 and
    // is taken.
    page->textView()->paste("abc");
    EXPECT_TRUE(isShowing("198/200")) << "a paste that would pass 200 is refused whole";
    page->textView()->paste("ab");
    EXPECT_TRUE(isShowing("200/200"));
}

} // namespace

} // namespace suggest_view_controller_test
