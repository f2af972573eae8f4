// The shared list and the articles of the local server as a shop keeps them: an item collected
// through "Fx/doAttention" is its collector's (the user, else the phone), first in the collector's
// shared list, the newest first, over the items every collector starts with, and the same request
// takes it out again; the list leaves out shop goods of malls not asked for and those the user
// unwatched; every article record says whether the asker collected it and counts every collector,
// every comment and every read of its page; a comment is kept under its writer and listed on the
// article's page; what a kept state from before holds (a phone's removals, an article's comment
// count) is still read.
#include "ArticlePages.h"
#include "EverySentArticle.h"
#include "KeptState.h"
#include "ShopUser.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace collections_test {

namespace {

using devserver_tests::sharedList;
using devserver_tests::ShopUser;
using devserver_tests::Xiaoman;

// 周末, another user of the fixtures.
constexpr const char* Zhoumo = "7b52e0aa91cd3f48";
// A mall whose goods are in the shared list only when the request names no malls; sharedList's
// default request leaves them out.
constexpr const char* OtherMall = "3";

// An item of the shared list as "<object_type>/<object_id>".
std::string keyOf(const nlohmann::json& entry) {
    // An item without these members becomes "-1/", which matches no expected key, so it shows up
    // as a difference between lists. A member of another type makes value() throw.
    return std::to_string(entry.value("object_type", -1)) + "/" + entry.value("object_id", "");
}

// Order and duplicates are kept, so comparing two results also checks the sequence and catches an
// item listed twice.
std::vector<std::string> keysOf(const std::vector<nlohmann::json>& items) {
    std::vector<std::string> keys;
    for (const auto& item : items) {
        keys.push_back(keyOf(item));
    }
    return keys;
}

std::vector<std::string> keysOf(ShopUser& shop, const std::string& sign, const std::string& device) {
    return keysOf(sharedList(shop, sign, device));
}

// The first list is a copy that grows into the result, so the same start list can serve one
// expectation after another.
std::vector<std::string> withFirst(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Removes every occurrence of the key. A key that is not there leaves the list as it was, and the
// expectation then proves no removal, so look for the key first, as is done for "1/1001".
std::vector<std::string> without(std::vector<std::string> keys, const std::string& key) {
    std::erase(keys, key);
    return keys;
}

// Sends the one request that both collects and takes out, so its effect depends on what was
// collected before. The key needs its slash: "2/5149" gives object_type 2 and object_id 5149,
// while a key without one would be sent whole as both.
nlohmann::json toggle(ShopUser& shop, const std::string& sign, const std::string& device, const std::string& key) {
    size_t slash = key.find('/');
    return shop.getAs(sign, "Fx/doAttention/object_type/" + key.substr(0, slash) + "/object_id/" +
                                key.substr(slash + 1) + "/device_id/" + device + "/qid/2");
}

nlohmann::json sendComment(ShopUser& shop, const std::string& sign, const std::string& article,
                           const std::string& text) {
    std::string content = kit::base64Encode(text);
    // The text travels as one segment of the path, which a '/' of the Base64 alphabet would split,
    // so each becomes "_a": "x/y" is sent as "x_ay". The search may go on from the same position
    // because the replacement holds no slash.
    for (size_t slash = content.find('/'); slash != std::string::npos; slash = content.find('/', slash)) {
        content.replace(slash, 1, "_a");
    }
    return shop.getAs(sign, "Fx/sendComment/article_id/" + article + "/content/" + content + "/device_id/d1/qid/1");
}

// Two servers run one after the other over the same folder. Every expected list is built from the
// one read before the first toggle, so the order of the toggles matters: moving one changes all
// the expectations after it.
TEST(CollectionsTest, AnItemCollectedIsTheCollectorsFirstNewestFirstUntilTheSameRequestTakesItOut) {
    testing_support::TempFolder folder;
    std::vector<std::string> start;
    {
        ShopUser shop(folder.path());
        start = keysOf(shop, Xiaoman, "d1");
        ASSERT_GT(start.size(), 80u);
        // Needed by the steps below: if the start list lacked this item, its first toggle would
        // collect it instead of taking it out.
        ASSERT_NE(std::find(start.begin(), start.end(), "1/1001"), start.end());

        // An article of a channel collected from its page, then goods out of an article from their page.
        for (const char* key : {"1/7033", "2/5149"}) {
            EXPECT_EQ(toggle(shop, Xiaoman, "d1", key).value("errno", -1), 0) << key;
        }
        // The loop collected 7033 first and 5149 after it, so 5149 leads.
        std::vector<std::string> collected = withFirst({"2/5149", "1/7033"}, start);
        EXPECT_EQ(keysOf(shop, Xiaoman, "d1"), collected);
        EXPECT_EQ(keysOf(shop, Xiaoman, "another-phone"), collected) << "the user's, on any phone";
        EXPECT_EQ(keysOf(shop, Zhoumo, "d1"), start) << "another user's list is their own";
        EXPECT_EQ(keysOf(shop, "", "d1"), start) << "the phone without its user is a collector of its own";

        std::vector<nlohmann::json> items = sharedList(shop, Xiaoman, "d1");
        // The positions are known from the comparisons above. The two sides have different
        // defaults, "" and "?", so a title missing from both does not pass as equal.
        EXPECT_EQ(items[1]["article_info"].value("article_title", ""),
                  shop.get("Fx/getArticleList/channel_id/7/page/1/limit/1")["data"][0].value("article_title", "?"))
            << "the catalogue's article";
        EXPECT_EQ(items[0]["goods_info"].value("title", ""),
                  shop.get("Goods/getGoodsDetail/goods_id/5149")["data"].value("goods_name", "?"));

        // Taken out, and a start item taken out and collected again: as new, first.
        toggle(shop, Xiaoman, "d1", "1/7033");
        // The list was 2/5149, 1/7033, then the start items. The toggle before this one drops 7033
        // and this one drops a start item, which leaves 2/5149 followed by the start items except
        // 1/1001.
        toggle(shop, Xiaoman, "d1", "1/1001");
        EXPECT_EQ(keysOf(shop, Xiaoman, "d1"), withFirst({"2/5149"}, without(start, "1/1001")));
        // Its effect is checked only after the restart, where the list must begin 1/1001, 2/5149.
        toggle(shop, Xiaoman, "d1", "1/1001");

        toggle(shop, "", "d1", "3/9003");
        EXPECT_EQ(keysOf(shop, "", "d1"), without(start, "3/9003"));
        EXPECT_EQ(keysOf(shop, "", "d2"), start);
        EXPECT_EQ(toggle(shop, "", "", "3/9003").value("errno", -1), 1) << "neither user nor phone";
    }
    // The first server ended with the block above, so the changes this one shows can only come
    // from the folder.
    ShopUser restarted(folder.path());
    EXPECT_EQ(keysOf(restarted, Xiaoman, "d1"), withFirst({"1/1001", "2/5149"}, without(start, "1/1001")));
    EXPECT_EQ(keysOf(restarted, "", "d1"), without(start, "3/9003"));
}

TEST(CollectionsTest, ShopGoodsOfMallsNotAskedForAndThoseTheUserUnwatchedAreLeftOut) {
    ShopUser shop;
    auto mallsOf = [](const std::vector<nlohmann::json>& items) {
        std::set<std::string> malls;
        for (const auto& item : items) {
            // The type is tested first because operator[] on a const json needs the key to exist,
            // and only items of type 0 are looked into for it.
            if (item.value("object_type", -1) == 0 && item["goods_info"].is_object()) {
                malls.insert(item["goods_info"].value("shop_id", ""));
            }
        }
        return malls;
    };
    std::vector<nlohmann::json> everyMall = sharedList(shop, Xiaoman, "d1", "");
    std::vector<nlohmann::json> asked = sharedList(shop, Xiaoman, "d1");
    EXPECT_TRUE(mallsOf(everyMall).contains(OtherMall));
    // The sets must be equal, so goods of a third mall fail this, and so does a list in which one
    // of these two malls has no goods.
    EXPECT_EQ(mallsOf(asked), (std::set<std::string>{"441981", "337590"}));
    EXPECT_LT(asked.size(), everyMall.size());
    std::set<int64_t> kinds;
    for (const auto& item : asked) {
        kinds.insert(item.value("object_type", -1));
    }
    EXPECT_TRUE(kinds.contains(0) && kinds.contains(1) && kinds.contains(2) && kinds.contains(3))
        << "\"only_article\" 1 lists every kind the shared list shows";

    // The shared list's swipe on shop goods unwatches them.
    std::string goods = keyOf(asked[0]);
    // The steps below need shop goods at the head of the list. The prefix "0/" is two characters
    // long, so substr(2) is the bare goods id.
    ASSERT_EQ(goods.substr(0, 2), "0/");
    shop.unwatch(goods.substr(2));
    std::vector<std::string> before = keysOf(asked);
    EXPECT_EQ(keysOf(shop, Xiaoman, "d1"), without(before, goods));
    EXPECT_EQ(keysOf(shop, Zhoumo, "d1"), before);
    shop.watch(goods.substr(2));
    // Watched again, the goods return to their old place, unlike a start item collected again,
    // which moves to the front.
    EXPECT_EQ(keysOf(shop, Xiaoman, "d1"), before);
}

// An article's record as one place sends it to a reader on phone "d1"; null when the place has none.
struct Place {
    // Serves as a key too: the read count test stores its counts by name and leaves out the place
    // called "article page", so the names must differ and that one must keep its spelling.
    const char* name;
    std::string article;
    std::function<nlohmann::json(ShopUser&, const std::string& sign)> record;
};

// Returns a copy of the first match. A list that is not an array is treated as empty and gives
// null, on which the callers' value() throws, so a place that lost its article fails its test.
nlohmann::json findArticle(const nlohmann::json& list, const std::string& id) {
    for (const auto& article : list.is_array() ? list : nlohmann::json::array()) {
        if (article.value("article_id", "") == id) {
            return article;
        }
    }
    return nullptr;
}

std::function<nlohmann::json(ShopUser&, const std::string&)> inList(const std::string& list, const char* member,
                                                                    const std::string& id) {
    // Captured by value because the function outlives this call: it is stored in Places and runs
    // when a test asks. Of member only the pointer is copied, so pass a literal or something that
    // lives as long.
    return [=](ShopUser& shop, const std::string& sign) {
        return findArticle(shop.getAs(sign, list)[member], id);
    };
}

// A row names its article twice, once as the one to toggle or open and once as the one to look up.
// Both must be the same id, or a test would change one article and watch another.
const Place Places[] = {
    {"channel list", "7033", inList("Fx/getArticleList/page/1/limit/30/channel_id/7/device_id/d1", "data", "7033")},
    {"every channel", "1075", inList("Fx/getArticleList/page/1/limit/30/channel_id/0/device_id/d1", "data", "1075")},
    {"group buys", "33001", inList("Fx/getArticleList/page/1/limit/40/channel_id/33/device_id/d1", "data", "33001")},
    {"home header", "6101", inList("Fx/getArticleList_v1/device_id/d1/qid/1", "data", "6101")},
    {"home header's group buy", "33001", inList("Fx/getArticleList_v1/device_id/d1/qid/1", "tuangou", "33001")},
    {"article page", "7033",
     [](ShopUser& shop, const std::string& sign) {
         return devserver_tests::articleOfPage(devserver_tests::articlePage(shop.server(), "7033", sign));
     }},
};

TEST(CollectionsTest, EveryArticleRecordSaysWhetherTheAskerCollectedItAndCountsEveryCollector) {
    for (const Place& place : Places) {
        SCOPED_TRACE(place.name);
        // Each place gets its own server, since a round ends with one user's collection still in,
        // and 7033 and 33001 both occur in two places.
        ShopUser shop;
        auto status = [&](const std::string& sign) {
            return place.record(shop, sign).value("collection_status", "");
        };
        // The counts are sent as strings. A missing one reads as -1, which the check of the first
        // count refuses.
        auto collectors = [&](const std::string& sign) {
            return std::stoll(place.record(shop, sign).value("collection_num", "-1"));
        };
        // With 10 collectors at first, the toggles below make it 11, then 12 with the second user,
        // then 11 again when the first takes the article out.
        int64_t before = collectors(Xiaoman);
        ASSERT_GE(before, 0);
        EXPECT_EQ(status(Xiaoman), "0");

        toggle(shop, Xiaoman, "d1", "1/" + place.article);
        EXPECT_EQ(status(Xiaoman), "1");
        EXPECT_EQ(status(Zhoumo), "0");
        EXPECT_EQ(status(""), "0") << "nor the phone without its user";
        EXPECT_EQ(collectors(Zhoumo), before + 1);
        toggle(shop, Zhoumo, "d1", "1/" + place.article);
        EXPECT_EQ(collectors(""), before + 2) << "every user's collection counts";
        toggle(shop, Xiaoman, "d1", "1/" + place.article);
        EXPECT_EQ(status(Xiaoman), "0");
        EXPECT_EQ(collectors(Xiaoman), before + 1);
    }
    ShopUser shop;
    EXPECT_EQ(devserver_tests::articleOfPage(devserver_tests::articlePage(shop.server(), "1001", Xiaoman))
                  .value("collection_status", ""),
              "1")
        << "an article every collector holds from the start";
}

TEST(CollectionsTest, EveryArticleARecordNamesIsTheCataloguesAndItsChannelHoldsArticlesUnderItsListedName) {
    ShopUser shop;
    nlohmann::json channels = shop.get("WsApp/getArticleChannelList/is_ws/1")["data"];
    ASSERT_TRUE(channels.is_array() && !channels.empty());
    std::map<std::string, std::string> listedNames;
    for (const auto& channel : channels) {
        listedNames[channel.value("channel_id", "")] = channel.value("channel_name", "");
    }
    // Remembers the answer for each channel id, so that a channel named by many records is asked
    // for once.
    std::map<std::string, bool> channelHoldsArticles;
    for (const devserver_tests::SentArticle& sent : devserver_tests::everySentArticle(shop)) {
        std::string id = sent.record.value("article_id", "");
        SCOPED_TRACE(sent.where + ": " + id);
        nlohmann::json page = devserver_tests::articleOfPage(devserver_tests::articlePage(shop.server(), id));
        ASSERT_TRUE(page.is_object()) << "no page of the article";
        EXPECT_EQ(page.value("article_title", "?"), sent.record.value("article_title", ""));
        // The read count is left out on purpose: fetching the page above has already added a read,
        // so it would differ from the record sent before. A record without one of these two counts
        // is not compared on it.
        for (const char* count : {"comment_num", "collection_num"}) {
            if (sent.record.contains(count)) {
                EXPECT_EQ(page.value(count, "?"), sent.record.value(count, "")) << count;
            }
        }
        for (const auto& channel : sent.record.value("channel_list", nlohmann::json::array())) {
            std::string channelId = channel.value("channel_id", "");
            // A channel that is not in the channel list has no name to compare with, but it must
            // still hold articles.
            if (listedNames.contains(channelId)) {
                EXPECT_EQ(channel.value("channel_name", ""), listedNames[channelId]) << "channel " << channelId;
            }
            // A reply without "data" counts as no articles, since empty() is true for null.
            if (!channelHoldsArticles.contains(channelId)) {
                channelHoldsArticles[channelId] =
                    !shop.get("Fx/getArticleList/channel_id/" + channelId + "/page/1/limit/30")["data"].empty();
            }
            EXPECT_TRUE(channelHoldsArticles[channelId]) << "channel " << channelId << " holds no article";
        }
    }
}

TEST(CollectionsTest, EveryArticleRecordCountsTheReadsOfItsPageAlsoAfterARestart) {
    testing_support::TempFolder folder;
    auto readsIn = [](ShopUser& shop, const Place& place) {
        return std::stoll(place.record(shop, Xiaoman).value("read_num", "-1"));
    };
    auto readsOnPage = [](const std::string& page) {
        return std::stoll(devserver_tests::articleOfPage(page).value("read_num", "-1"));
    };
    // Every place but the page, whose showing is a read itself.
    std::vector<const Place*> lists;
    // A set, because 33001 stands in two lists but may be read only twice in all. Opened once for
    // each list, it would gain four reads and the check for two would fail.
    std::set<std::string> articles;
    for (const Place& place : Places) {
        if (std::string(place.name) != "article page") {
            // Points into Places, which lives as long as the program.
            lists.push_back(&place);
            articles.insert(place.article);
        }
    }
    // Outlives the first server, so that its counts can be compared with those of the second.
    std::map<std::string, int64_t> before;
    {
        ShopUser shop(folder.path());
        for (const Place* place : lists) {
            before[place->name] = readsIn(shop, *place);
            EXPECT_GE(before[place->name], 0) << place->name;
        }
        for (const std::string& article : articles) {
            // Read by a user, then on a phone without one: each page the app opens counts, its own
            // read included.
            int64_t first = readsOnPage(devserver_tests::articlePage(shop.server(), article, Xiaoman));
            EXPECT_EQ(readsOnPage(devserver_tests::articlePage(shop.server(), article)), first + 1) << article;
        }
        // The page's script fetching its comments again reads nothing.
        httplib::Client client(shop.server().baseUrl());
        // Sent for an article whose count is checked below: if this request counted as a read,
        // 7033 would end at three more instead of two.
        ASSERT_TRUE(client.Get("/index.php/AppWeb/FxArticle/articleDetail?article_id=7033&device_id=d1&part=comments"));
    }
    ShopUser shop(folder.path());
    for (const Place* place : lists) {
        EXPECT_EQ(readsIn(shop, *place), before[place->name] + 2) << place->name;
    }
}

TEST(CollectionsTest, ACommentIsKeptUnderItsWriterListedOnThePageNewestFirstAndCounted) {
    testing_support::TempFolder folder;
    auto commentsOf = [](ShopUser& shop) {
        return std::stoll(findArticle(shop.get("Fx/getArticleList/page/1/limit/30/channel_id/7")["data"], "7033")
                              .value("comment_num", "-1"));
    };
    // Declared outside the block because the count taken on the first server is compared on the
    // second.
    int64_t before = 0;
    {
        ShopUser shop(folder.path());
        before = commentsOf(shop);
        ASSERT_GE(before, 0);
        EXPECT_EQ(sendComment(shop, Xiaoman, "7033", "第一条：搭配得真好").value("errno", -1), 0);
        EXPECT_EQ(sendComment(shop, Zhoumo, "7033", "<b>第二条</b>？？～～").value("errno", -1), 0);
        // Refused for want of a user, so the count below rises by two for three requests, and the
        // text must not appear on the page.
        EXPECT_EQ(sendComment(shop, "", "7033", "没有登录").value("errno", -1), 2001);
    }
    ShopUser shop(folder.path());
    EXPECT_EQ(commentsOf(shop), before + 2);
    std::string page = devserver_tests::articlePage(shop.server(), "7033");
    EXPECT_EQ(devserver_tests::articleOfPage(page).value("comment_num", ""), std::to_string(before + 2));
    // The writers' names mark where their comments stand. The second comment's writer must come
    // earlier in the page; find() gives the first occurrence, so this holds only while neither
    // name appears above the comments.
    size_t second = page.find("周末");
    size_t first = page.find("林小满");
    ASSERT_NE(second, std::string::npos) << page;
    ASSERT_NE(first, std::string::npos) << page;
    EXPECT_LT(second, first) << "the newest first";
    EXPECT_NE(page.find("第一条：搭配得真好"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;第二条&lt;/b&gt;？？～～"), std::string::npos) << "as text";
    EXPECT_EQ(page.find("没有登录"), std::string::npos);
}

TEST(CollectionsTest, WhatAKeptStateFromBeforeHoldsIsStillRead) {
    testing_support::TempFolder folder;
    {
        // The records are written directly, with no server running, and this object is closed
        // before the server opens the folder.
        devserver::KeptState kept(folder.path());
        kept.endSetUp();
        // A phone took a picture out of its list; an article's page counted two comments over three.
        kept.put("attention removed", "d1", "3/9003", true);
        kept.put("article comments", "7001", 5);
    }
    ShopUser shop(folder.path());
    // Phone "d2" has no record of its own, so its list is what "d1" would see without the removal.
    std::vector<std::string> keys = keysOf(shop, "", "d2");
    EXPECT_NE(std::find(keys.begin(), keys.end(), "3/9003"), keys.end());
    EXPECT_EQ(keysOf(shop, "", "d1"), without(keys, "3/9003"));
    // If the old removal were not read, this toggle would take the item out instead of collecting
    // it.
    toggle(shop, "", "d1", "3/9003");
    EXPECT_EQ(keysOf(shop, "", "d1"), withFirst({"3/9003"}, without(keys, "3/9003"))) << "collected again, as new";

    // Opens the page anew at each call and checks that the number it states equals the number of
    // comments it lists.
    auto comments = [&] {
        std::string page = devserver_tests::articlePage(shop.server(), "7001");
        std::vector<testing_support::PageComment> listed = testing_support::commentsOfPage(page);
        EXPECT_EQ(std::to_string(listed.size()), devserver_tests::articleOfPage(page).value("comment_num", ""));
        return listed;
    };
    // The catalogue counts the seven comments it comes with, and the two of before come on top, listed
    // last, their texts not kept.
    std::vector<testing_support::PageComment> listed = comments();
    // Seven from the catalogue and 5 - 3 = 2 from the old count make nine, so the two without text
    // are at 7 and 8. The assertion also keeps those indexes within the list.
    ASSERT_EQ(listed.size(), 9u);
    for (size_t earlier : {7, 8}) {
        EXPECT_EQ(listed[earlier].text, "（早先的评论，内容未能保存）");
        EXPECT_EQ(listed[earlier].time, "");
    }
    sendComment(shop, Xiaoman, "7001", "再来一条");
    listed = comments();
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[0].text, "再来一条");
}

} // namespace

} // namespace collections_test
