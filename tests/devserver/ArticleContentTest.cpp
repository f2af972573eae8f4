// What every article the local server's replies name holds, as a reader meets it: its page lists as
// many comments as every record of it counts, the newest first, and one more after a comment; its
// title is its own and about its channel's subject, its text about its title, and no writer says
// anything twice on its page.
#include "ArticlePages.h"
#include "CarriedWords.h"
#include "EverySentArticle.h"
#include "ShopUser.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace article_content_test {

namespace {

using devserver_tests::carriesAny;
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

// What each channel the replies name is about: words one of which each of its articles' title or text
// carries.
const std::map<std::string, std::vector<std::string>> ChannelSubjects = {
    {"攻略", {"选", "挑", "买", "价"}},
    {"穿搭", {"穿", "搭", "配", "戴"}},
    {"美食", {"吃", "做", "喝", "煮", "冲", "零食"}},
    {"福利", {"元", "折", "券", "减", "送", "价"}},
    {"团购", {"团"}},
    {"团购活动", {"团购价"}},
    {"微商公告", {"微商", "联盟", "商家", "露米码"}},
    {"妙文加友", {"生活", "日子", "家", "父母", "孩子", "朋友", "自己", "身体", "健康", "睡"}},
};

// The runs of two Chinese characters a text holds: what a title and a text about it share.
std::set<std::string> characterPairs(const std::string& text) {
    std::set<std::string> pairs;
    std::string before;
    for (const std::string& character : kit::composedCharacters(text)) {
        // U+4E00 to U+9FFF, the common Chinese characters.
        auto lead = static_cast<unsigned char>(character.empty() ? 0 : character[0]);
        bool chinese = character.size() == 3 && lead >= 0xE4 && lead <= 0xE9;
        if (chinese && !before.empty()) {
            pairs.insert(before + character);
        }
        before = chinese ? character : std::string();
    }
    return pairs;
}

bool sharePair(const std::string& title, const std::string& text) {
    std::set<std::string> ofText = characterPairs(text);
    return std::ranges::any_of(characterPairs(title), [&](const std::string& pair) { return ofText.contains(pair); });
}

TEST(ArticleContentTest, EveryArticleHasATitleOfItsOwnAboutItsChannelAndATextAndCommentsOfItsOwn) {
    ShopUser shop;
    std::map<std::string, std::string> titles;
    std::map<std::string, int> articlesOfChannel;
    for (const auto& [id, records] : sentById(shop)) {
        SCOPED_TRACE(id);
        std::string page = devserver_tests::articlePage(shop.server(), id);
        nlohmann::json article = devserver_tests::articleOfPage(page);
        std::string title = article.value("article_title", "");
        std::string text = article.value("text", "");
        ASSERT_FALSE(title.empty());
        auto [holder, own] = titles.emplace(title, id);
        EXPECT_TRUE(own) << title << ": also the title of " << holder->second;
        EXPECT_FALSE(kit::wholeMatch(title, ".* · [0-9]+")) << title << ": a title told apart by a serial";

        nlohmann::json channels = article.value("channel_list", nlohmann::json::array());
        std::string channel = channels.empty() ? std::string() : channels[0].value("channel_name", "");
        auto subject = ChannelSubjects.find(channel);
        ASSERT_NE(subject, ChannelSubjects.end()) << "a channel the table knows: " << channel;
        ++articlesOfChannel[channel];
        EXPECT_TRUE(carriesAny(title + text, subject->second)) << channel << ": " << title << ": " << text;
        for (const devserver_tests::SentArticle& sent : records) {
            // A channel's list holds its own articles; the list of all channels those of each.
            if (sent.where.rfind("channel ", 0) == 0 && sent.where != "channel 0") {
                EXPECT_EQ("channel " + sent.record["channel_list"][0].value("channel_id", ""), sent.where);
            }
        }

        if (article.contains("goods_name")) {
            // A group buy is about its goods, which name it.
            EXPECT_EQ(text.rfind(article.value("goods_name", "?"), 0), 0u) << text;
        } else {
            EXPECT_NE(text, title) << "more than its title";
            EXPECT_TRUE(sharePair(title, text)) << title << ": " << text;
        }

        std::set<std::string> writers;
        std::set<std::string> said;
        for (const testing_support::PageComment& comment : testing_support::commentsOfPage(page)) {
            EXPECT_TRUE(writers.insert(comment.writer).second) << comment.writer << " writes twice";
            EXPECT_TRUE(said.insert(comment.text).second) << comment.text << " is said twice";
        }
    }
    for (const auto& [channel, words] : ChannelSubjects) {
        EXPECT_GT(articlesOfChannel[channel], 0) << "no article of " << channel;
    }
}

// What a comment speaks of, and the words one of which the title or text of an article it is written
// under carries: a reader writes of what the article says.
struct CommentSubject {
    std::vector<std::string> commentWords;
    std::vector<std::string> articleWords;
};
const CommentSubject CommentSubjects[] = {
    {{"颜色"}, {"色"}},
    {{"便宜", "价格", "省了"}, {"元", "价", "钱", "便宜", "贵", "省", "划算", "折", "减"}},
    {{"下单", "收货", "回购"}, {"元", "折", "价", "下单", "买", "送"}},
    {{"券"}, {"券"}},
    {{"包邮"}, {"包邮"}},
    {{"抢完"}, {"抢", "秒杀", "清仓", "限购", "补货"}},
    {{"晚上"}, {"晚"}},
    {{"积分", "连签"}, {"积分", "签到"}},
    {{"注册", "第一单"}, {"新人", "新用户", "首单"}},
    {{"对比", "选哪个"}, {"还是", "哪", "比", "区别", "不同", "和", "评"}},
    {{"买错", "选错", "照着买", "盯价", "等活动再下手"}, {"选", "挑", "买"}},
    {{"规矩", "吃了这个亏", "下单前"},
     {"下单", "退", "运费", "评价", "店", "定金", "满减", "快递", "价格", "秒杀", "提醒"}},
    {{"穿"}, {"穿", "搭", "配", "戴"}},
    {{"身材"}, {"身材", "胖", "梨形", "苹果"}},
    {{"小个子"}, {"小个子"}},
    {{"温柔"}, {"温柔", "裙"}},
    {{"男朋友"}, {"男", "情侣"}},
    {{"牙膏", "刷白"}, {"牙膏"}},
    {{"冬天", "过年"}, {"冬", "暖", "雪", "年", "羽绒", "毛衣"}},
    {{"步骤", "厨房", "动手做", "按这个做", "做了两次", "常做"}, {"做", "煮", "炒", "炖", "冲", "熬"}},
    {{"糖"}, {"糖"}},
    {{"一个人吃"}, {"一个人", "一份", "一碗", "宿舍"}},
    {{"追剧"}, {"零食", "坚果", "糖", "果干"}},
    {{"审核"}, {"审核"}},
    {{"执行", "管了"}, {"起", "规", "一律", "调整", "改为"}},
    {{"虚假"}, {"虚假"}},
    {{"差点就信"}, {"骗"}},
    {{"客服"}, {"客服"}},
    {{"终于等到"}, {"上线", "新"}},
    {{"想家"}, {"家", "父母"}},
    {{"转给我妈"}, {"父母", "家", "妈", "老人", "孩子", "夫妻"}},
    {{"坚持"}, {"坚持", "每天", "早", "一年", "习惯", "一个月", "目标"}},
    {{"暖暖"}, {"暖", "温"}},
    {{"开团", "成了", "凑齐", "一起拼"}, {"开团", "成团", "凑", "拼"}},
    {{"团购价", "单买"}, {"团购价", "单买", "省", "价"}},
    {{"第一次拼团"}, {"第一次"}},
    {{"退款"}, {"退"}},
    {{"团长"}, {"团长"}},
};

TEST(ArticleContentTest, EveryCommentIsOneAReaderOfItsArticleCouldWrite) {
    ShopUser shop;
    std::set<std::string> subjectsMet;
    for (const auto& [id, records] : sentById(shop)) {
        std::string page = devserver_tests::articlePage(shop.server(), id);
        nlohmann::json article = devserver_tests::articleOfPage(page);
        std::string said = article.value("article_title", "") + article.value("text", "");
        SCOPED_TRACE(id + " " + said);
        for (const testing_support::PageComment& comment : testing_support::commentsOfPage(page)) {
            for (const CommentSubject& subject : CommentSubjects) {
                if (carriesAny(comment.text, subject.commentWords)) {
                    subjectsMet.insert(subject.commentWords[0]);
                    EXPECT_TRUE(carriesAny(said, subject.articleWords)) << comment.text;
                }
            }
        }
    }
    EXPECT_GT(subjectsMet.size(), std::size(CommentSubjects) / 2) << "the comments speak of their articles";
}

} // namespace

} // namespace article_content_test
