// What every article the local server's replies name holds, as a reader meets it: its page lists as
// many comments as every record of it counts, the newest first, and one more after a comment; and
// its text is about what its title says.
#include "ArticlePages.h"
#include "EverySentArticle.h"
#include "ShopUser.h"

#include "kit/base/Digest.h"

#include <map>
#include <string>
#include <vector>

namespace article_content_test {

namespace {

using devserver_tests::ShopUser;
using devserver_tests::Xiaoman;

// Each article's records by its id, as the replies send them.
std::map<std::string, std::vector<devserver_tests::SentArticle>> sentById(ShopUser& shop) {
    std::map<std::string, std::vector<devserver_tests::SentArticle>> articles;
    for (devserver_tests::SentArticle& sent : devserver_tests::everySentArticle(shop)) {
        articles[sent.record.value("article_id", "")].push_back(std::move(sent));
    }
    return articles;
}

// Checks that the page of article `id` lists as many comments as it and every record of it count,
// the newest first, and answers what it lists.
std::vector<testing_support::PageComment>
expectCountedComments(ShopUser& shop, const std::string& id, const std::vector<devserver_tests::SentArticle>& records) {
    std::string page = devserver_tests::articlePage(shop.server(), id, Xiaoman);
    std::vector<testing_support::PageComment> listed = testing_support::commentsOfPage(page);
    std::string count = std::to_string(listed.size());
    EXPECT_EQ(testing_support::commentCountOfPage(page), int64_t(listed.size())) << "the count over the list";
    EXPECT_EQ(devserver_tests::articleOfPage(page).value("comment_num", "?"), count) << "the page's article";
    for (const devserver_tests::SentArticle& sent : records) {
        if (sent.record.contains("comment_num")) {
            EXPECT_EQ(sent.record.value("comment_num", "?"), count) << sent.where;
        }
    }
    for (size_t at = 1; at < listed.size(); ++at) {
        EXPECT_GE(listed[at - 1].time, listed[at].time) << "the newest first, at " << at;
    }
    return listed;
}

TEST(ArticleContentTest, EveryArticleTheRepliesNameListsTheCommentsEveryRecordOfItCountsAlsoAfterAComment) {
    ShopUser shop;
    std::map<std::string, std::vector<devserver_tests::SentArticle>> articles = sentById(shop);
    ASSERT_GT(articles.size(), 250u);
    size_t withComments = 0;
    for (const auto& [id, records] : articles) {
        SCOPED_TRACE(id);
        std::vector<testing_support::PageComment> listed = expectCountedComments(shop, id, records);
        withComments += listed.empty() ? 0 : 1;
        for (const testing_support::PageComment& comment : listed) {
            EXPECT_FALSE(comment.writer.empty() || comment.time.empty() || comment.text.empty());
        }
        std::string content = kit::base64Encode("读完了：" + id);
        for (size_t slash = content.find('/'); slash != std::string::npos; slash = content.find('/', slash)) {
            content.replace(slash, 1, "_a");
        }
        ASSERT_EQ(shop.get("Fx/sendComment/article_id/" + id + "/content/" + content + "/device_id/d1/qid/1")
                      .value("errno", -1),
                  0);
    }
    EXPECT_GT(withComments, articles.size() / 2) << "articles come with comments";

    // Each commented once: one more, the newest first, in every record.
    for (const auto& [id, records] : sentById(shop)) {
        SCOPED_TRACE(id);
        std::vector<testing_support::PageComment> listed = expectCountedComments(shop, id, records);
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed[0].text, "读完了：" + id);
        EXPECT_EQ(listed[0].writer, "林小满");
    }
}

// What an article can be about: the words a title and its text share when the text is about what
// the title says.
const std::vector<std::vector<std::string>> Subjects = {
    {"羽绒服"},
    {"年货", "零食", "清单"},
    {"价格", "低价"},
    {"通勤包", "电脑"},
    {"早餐"},
    {"保温杯", "304", "316"},
    {"租房"},
    {"手机", "爸妈"},
    {"护手霜"},
    {"跑步鞋", "脚型"},
    {"三人团", "五人团"},
    {"到手价"},
    {"礼盒"},
    {"成团", "退款"},
    {"团长"},
    {"开团", "参团"},
    {"大礼包"},
    {"保暖内衣"},
    {"领券", "满减"},
    {"团购活动"},
};

bool aboutTheSameSubject(const std::string& title, const std::string& text) {
    for (const auto& words : Subjects) {
        for (const std::string& word : words) {
            if (title.find(word) != std::string::npos && text.find(word) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

TEST(ArticleContentTest, EveryArticlesTextIsAboutWhatItsTitleSays) {
    ShopUser shop;
    for (const auto& [id, records] : sentById(shop)) {
        SCOPED_TRACE(id);
        nlohmann::json article = devserver_tests::articleOfPage(devserver_tests::articlePage(shop.server(), id));
        std::string title = article.value("article_title", "");
        std::string text = article.value("text", "");
        ASSERT_FALSE(title.empty());
        if (article.contains("goods_name")) {
            // A group buy is about its goods, which name it.
            EXPECT_EQ(text.rfind(article.value("goods_name", "?"), 0), 0u) << text;
            continue;
        }
        EXPECT_NE(text, title) << "more than its title";
        EXPECT_TRUE(aboutTheSameSubject(title, text)) << title << ": " << text;
    }
}

} // namespace

} // namespace article_content_test
