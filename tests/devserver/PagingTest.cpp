// Every route of the local server that pages a list answers a page or limit out of range (huge,
// zero, negative, not a number) with an empty page, or the "no more" refusal the route gives past
// its end, and goes on answering. A list the app pages with the paging key of the last goods it was
// sent starts its next page right after that goods, whatever left the list meanwhile; a list it pages
// by "page" alone starts its next page right after the goods the user was served before it, so a
// dislike or an unwatch loses no goods and shows none twice, and what the server remembers of it
// stays within its bounds.
#include "LocalServerTest.h"
#include "ShopUser.h"

#include "PageCursors.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace paging_test {

namespace {

class PagingTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override { startServerTakingEveryRequest(); }
    nlohmann::json get(const std::string& routeAndPairs) {
        return json(
            m_client->Get("/index.php/Mobile/" + routeAndPairs, httplib::Headers{{"usersign", "a3f1c9d27e4b8f60"}}));
    }
};

TEST_F(PagingTest, APageOrLimitOutOfRangeGetsAnEmptyPageAndTheServerGoesOn) {
    struct List {
        std::string route;
        // The recommend feed and the best sellers set their own page size.
        bool readsLimit = true;
    };
    const std::vector<List> lists = {
        {"Goods/getTagGoodsList_v1/tag_id/12/status/1"},
        {"Goods/getTagGoodsList_v1/tag_id/76/status/1"},
        {"Goods/getTagGoodsList_v1/tag_id/55/status/1/is_recommend/2"},
        {"Goods/getTagGoodsList_v1/tag_id/0/is_yugao/0/status/1/is_recommend/1"},
        {"Goods/getTagGoodsList_v1/tag_id/3411/status/1/is_recommend/1"},
        {"Goods/getSearchKeywordsGoodsList_v2/keyword_name/保温/status/1"},
        {"Goods/getSearchKeywordsGoodsList_v2/keyword_name/连衣裙/status/1"},
        {"Goods/getUserAttentionGoods/type/0"},
        {"Goods/getTjGoodsList/x/1", false},
        {"Goods/getTaokeHotGoodsList/x/1", false},
        {"Fx/getUserAttention/device_id/d1"},
        {"Fx/getArticleList/channel_id/0"},
        {"Fx/getArticleList/channel_id/33"},
        {"Weijson/getZuListForWs/flag/2/user_id/8"},
        {"WsApp/getWeixinList/x/1"},
        {"ScoreTask/getUserScoreNotesList/type/1"},
    };
    const std::vector<std::string> outOfRange = {"page/9223372036854775807/limit/2",
                                                 "page/9223372036854775807",
                                                 "page/4611686018427387904/limit/4",
                                                 "page/0/limit/40",
                                                 "page/-1/limit/40",
                                                 "page/-9223372036854775807/limit/40",
                                                 "page/1/limit/0",
                                                 "page/1/limit/-40",
                                                 "page/1/limit/9223372036854775807",
                                                 "page/二/limit/40",
                                                 "page/1/limit/4x",
                                                 "page/99999999999999999999/limit/40"};
    for (const auto& list : lists) {
        ASSERT_GT(get(list.route + "/page/1/limit/40")["data"].size(), 0u) << list.route << " lists something";
        for (const auto& pairs : outOfRange) {
            if (!list.readsLimit && pairs.rfind("page/1/", 0) == 0) {
                continue;
            }
            SCOPED_TRACE(list.route + "/" + pairs);
            nlohmann::json reply = get(list.route + "/" + pairs);
            ASSERT_TRUE(reply.is_object()) << "an answer in the envelope";
            if (reply.value("errno", -1) == 0) {
                EXPECT_TRUE(reply["data"].empty()) << reply.dump();
            } else {
                EXPECT_EQ(reply.value("errno", -1), 9001) << reply.dump();
            }
        }
    }
    // A key places its page whatever number the page carries, the largest too; the page after that
    // number is past any list.
    const std::string keyed = "Goods/getTagGoodsList_v1/tag_id/12/status/1/limit/40/last_create_time_gid/";
    std::string key = get(keyed + "0/page/1")["data"][0].value("last_create_time_gid", "");
    for (int asked = 0; asked < 2; ++asked) {
        EXPECT_EQ(get(keyed + key + "/page/9223372036854775807")["data"].size(), 40u);
        EXPECT_TRUE(get(keyed + "0/page/9223372036854775807")["data"].empty());
    }
}

// The goods ids of a list's page as `sign` asks for it with the paging key `key` ("0": none).
std::vector<std::string> idsOnPage(devserver_tests::ShopUser& shop, const std::string& sign, const std::string& list,
                                   int page, const std::string& key) {
    std::vector<std::string> ids;
    nlohmann::json reply =
        shop.getAs(sign, list + "/page/" + std::to_string(page) + "/limit/40/last_create_time_gid/" + key);
    for (const auto& goods : reply.value("data", nlohmann::json::array())) {
        ids.push_back(goods.value("goods_id", ""));
    }
    return ids;
}

// The goods ids of the whole list as it stands at the moment, page by page.
std::vector<std::string> wholeList(devserver_tests::ShopUser& shop, const std::string& sign, const std::string& list) {
    std::vector<std::string> ids;
    for (int page = 1; page < 50; ++page) {
        std::vector<std::string> more = idsOnPage(shop, sign, list, page, "0");
        if (more.empty()) {
            break;
        }
        ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
}

// What happens to a person's list between its first and second page.
enum class Meanwhile { DislikesOneOfPageOne, DislikesTheLastOfPageOne, OneOfPageOneLeavesTheState };

// A dislike on page 1, or a goods of page 1 leaving the state asked (its sale ended, or, in the
// reminder list of coming sales, begun), moves no goods past the next page: the page asked with page
// 1's key starts right after page 1's last goods as the list now stands, or, when that goods has
// left, with the goods that followed it. A key no goods carries, and none, page by "page".
TEST(PagingByKeyTest, TheNextPageStartsRightAfterTheGoodsCarryingTheKeyWhateverLeftTheList) {
    struct KeyedList {
        const char* name;
        std::string list;
        // Hours after the fixtures' moment when a goods of page 1 has left the state asked, and page
        // 1's last goods not.
        int64_t hoursTillOneLeaves;
    };
    const std::vector<KeyedList> lists = {
        {"home channel for men", "Goods/getTagGoodsList_v1/tag_id/999/status/1/sort_type/1/sort_rule/1/sex/1", 24},
        {"another home channel", "Goods/getTagGoodsList_v1/tag_id/12/status/1/sort_type/1/sort_rule/1", 48},
        {"reminder tab", "Goods/getTagGoodsList_v1/tag_id/55/status/1/sort_type/1/sort_rule/1/is_recommend/2", 1},
        {"filtered feed's other list",
         "Goods/getTagGoodsList_v1/channels/3/is_yugao/0/status/1/sort_type/1/sort_rule/1/is_recommend/2", 24},
        {"filtered feed by price", "Goods/getTagGoodsList_v1/tag_id/0/is_yugao/0/status/1/sort_type/2/sort_rule/2", 24},
        {"filtered feed by attention",
         "Goods/getTagGoodsList_v1/tag_id/902/is_yugao/0/status/1/sort_type/5/sort_rule/1", 48},
        {"tab page", "Goods/getTagGoodsList_v1/tag_id/2101/status/1/is_recommend/1", 24},
    };
    for (const KeyedList& keyed : lists) {
        devserver_tests::ShopUser shop;
        for (Meanwhile meanwhile : {Meanwhile::DislikesOneOfPageOne, Meanwhile::DislikesTheLastOfPageOne,
                                    Meanwhile::OneOfPageOneLeavesTheState}) {
            std::string sign = "pager-" + std::to_string(static_cast<int>(meanwhile));
            SCOPED_TRACE(std::string(keyed.name) + ", meanwhile " + std::to_string(static_cast<int>(meanwhile)));
            shop.setNow(devserver::FixtureMoment);
            nlohmann::json first = shop.getAs(sign, keyed.list + "/page/1/limit/40/last_create_time_gid/0")["data"];
            ASSERT_EQ(first.size(), 40u);
            std::string last = first.back().value("goods_id", "");
            std::string key = first.back().value("last_create_time_gid", "");
            std::vector<std::string> byPage = idsOnPage(shop, sign, keyed.list, 2, "0");
            ASSERT_FALSE(byPage.empty());
            EXPECT_EQ(idsOnPage(shop, sign, keyed.list, 2, key), byPage) << "nothing left: the key and page agree";
            EXPECT_EQ(idsOnPage(shop, sign, keyed.list, 2, "12345"), byPage) << "a key no goods carries";

            std::string followed = byPage.front();
            switch (meanwhile) {
            case Meanwhile::DislikesOneOfPageOne:
                shop.getAs(sign, "Goods/addDislike/goods_id/" + first[0].value("goods_id", "") + "/dis_id/2");
                break;
            case Meanwhile::DislikesTheLastOfPageOne:
                shop.getAs(sign, "Goods/addDislike/goods_id/" + last + "/dis_id/2");
                break;
            case Meanwhile::OneOfPageOneLeavesTheState:
                shop.passSeconds(keyed.hoursTillOneLeaves * 3600);
                break;
            }
            std::vector<std::string> now = wholeList(shop, sign, keyed.list);
            auto lastNow = std::find(now.begin(), now.end(), last);
            auto start = lastNow != now.end() ? lastNow + 1 : std::find(now.begin(), now.end(), followed);
            ASSERT_NE(start, now.end());
            std::vector<std::string> expected(start, start + std::min<std::ptrdiff_t>(40, now.end() - start));
            if (meanwhile == Meanwhile::OneOfPageOneLeavesTheState) {
                ASSERT_NE(lastNow, now.end()) << "page 1's last goods is still listed";
                ASSERT_TRUE(std::any_of(first.begin(), first.end(), [&](const nlohmann::json& goods) {
                    return std::find(now.begin(), now.end(), goods.value("goods_id", "")) == now.end();
                })) << "a goods of page 1 has left";
            }
            EXPECT_EQ(idsOnPage(shop, sign, keyed.list, 2, key), expected);
        }
    }
}

// A list the app pages by "page" alone, as it asks for it.
struct PagedList {
    const char* name;
    std::string list;
    // Another list of the same route, which the user may page meanwhile.
    std::string other;
    enum class Kind {
        Goods,
        // The watch list: its goods leave it by an unwatch, and its user watches a hundred goods.
        Watches,
        // The shared list: articles, goods and pictures, each leaving it as the collector takes it out.
        Shared,
    } kind = Kind::Goods;
};

// What happens to a person's list while they page it.
enum class WhileBrowsing {
    OneOfPageOneLeaves,
    PageOnesLastLeaves,
    // Page 2's reply is lost, one of page 1 leaves, and page 2 is asked again.
    PageTwoRetriedAfterALeave,
    // One of page 2 leaves, the list starts again from page 1 (a pull-down) and one of that leaves.
    RefreshThenALeave,
    // One of page 1 leaves and page 1 comes again while the list keeps its rows and pages on past
    // them, as the hot tab does when its first goods has not changed.
    RefreshKeepingTheRows,
    // One of page 1 leaves; another user pages the same list, and the user another list of the route.
    OthersPageBetween,
};

// A person paging a list: the goods ids the app lists, in order, and those that left the list.
class Browse {
public:
    Browse(devserver_tests::ShopUser& shop, std::string sign, const PagedList& list)
        : m_shop(shop), m_sign(std::move(sign)), m_list(list) {}

    std::vector<std::string> page(int number, const std::string& sign, const std::string& list) {
        std::vector<std::string> ids;
        nlohmann::json reply = m_shop.getAs(sign, list + "/page/" + std::to_string(number));
        for (const auto& entry : reply.value("data", nlohmann::json::array())) {
            switch (m_list.kind) {
            case PagedList::Kind::Goods:
                ids.push_back(entry.value("goods_id", ""));
                break;
            case PagedList::Kind::Watches:
                ids.push_back(entry.value("goodsInfo", nlohmann::json()).value("goods_id", ""));
                break;
            case PagedList::Kind::Shared:
                ids.push_back("object_type/" + std::to_string(entry.value("object_type", -1)) + "/object_id/" +
                              entry.value("object_id", ""));
                break;
            }
        }
        return ids;
    }
    std::vector<std::string> page(int number) { return page(number, m_sign, m_list.list); }
    const std::string& sign() const { return m_sign; }
    // Shows page `number`; returns its ids.
    std::vector<std::string> show(int number) {
        std::vector<std::string> ids = page(number);
        shown.insert(shown.end(), ids.begin(), ids.end());
        return ids;
    }
    // Pages on from `number` to the end.
    void showFrom(int number) {
        for (; number < 60 && !show(number).empty(); ++number) {
        }
    }
    void leave(const std::string& id) {
        ASSERT_FALSE(id.empty());
        left.insert(id);
        switch (m_list.kind) {
        case PagedList::Kind::Goods:
            m_shop.getAs(m_sign, "Goods/addDislike/goods_id/" + id + "/dis_id/2");
            break;
        case PagedList::Kind::Watches:
            m_shop.getAs(m_sign, "Goods/removeCollection/goods_id/" + id);
            break;
        case PagedList::Kind::Shared:
            m_shop.getAs(m_sign, "Fx/doAttention/" + id);
            break;
        }
    }
    // The whole list as it stands now, paged anew.
    std::vector<std::string> whole() {
        std::vector<std::string> ids;
        for (int number = 1; number < 60; ++number) {
            std::vector<std::string> more = page(number);
            if (more.empty()) {
                break;
            }
            ids.insert(ids.end(), more.begin(), more.end());
        }
        return ids;
    }

    std::vector<std::string> shown;
    std::set<std::string> left;

private:
    devserver_tests::ShopUser& m_shop;
    std::string m_sign;
    const PagedList& m_list;
};

void browse(Browse& browse, WhileBrowsing meanwhile, const PagedList& list) {
    std::vector<std::string> first = browse.show(1);
    ASSERT_GT(first.size(), 2u);
    switch (meanwhile) {
    case WhileBrowsing::OneOfPageOneLeaves:
        browse.leave(first[1]);
        break;
    case WhileBrowsing::PageOnesLastLeaves:
        browse.leave(first.back());
        break;
    case WhileBrowsing::PageTwoRetriedAfterALeave:
        browse.page(2);
        browse.leave(first[1]);
        break;
    case WhileBrowsing::RefreshThenALeave:
        browse.leave(browse.show(2).at(0));
        browse.shown.clear();
        browse.leave(browse.show(1).at(1));
        break;
    case WhileBrowsing::RefreshKeepingTheRows:
        browse.show(2);
        browse.leave(first[1]);
        browse.page(1);
        browse.showFrom(3);
        return;
    case WhileBrowsing::OthersPageBetween:
        browse.leave(first[1]);
        for (int number = 1; number <= 3; ++number) {
            browse.page(number, "another-pager", list.list);
        }
        for (int number = 1; number <= 2; ++number) {
            browse.page(number, browse.sign(), list.other);
        }
        break;
    }
    browse.showFrom(2);
}

// After a dislike, an unwatch on the watch list or an item taken out of the shared list, the pages
// that follow hold every goods or item that followed the ones shown, each once: nothing is lost and nothing shows
// twice, whatever page is asked again, and whoever pages what meanwhile.
TEST(PagingByCursorTest, ADislikeOrAnUnwatchLosesNoGoodsFromAListPagedByPage) {
    devserver_tests::ShopUser shop;
    std::string slot;
    size_t most = 0;
    for (const auto& one : shop.get("Basis/getPredictionList").value("data", nlohmann::json::array())) {
        size_t count = std::stoul(one.value("count", "0"));
        if (count > most) {
            most = count;
            slot = "start_time/" + one.value("start_time", "") + "/stop_time/" + one.value("stop_time", "");
        }
    }
    const std::string search = "Goods/getSearchKeywordsGoodsList_v2/keyword_name/女/status/1/sort_type/";
    const std::string tags = "Goods/getTagGoodsList_v1/";
    const std::vector<PagedList> lists = {
        {"search", search + "1/sort_rule/1/limit/40/shops/441981,337590/is_yugao/0/sex/0",
         search + "2/sort_rule/1/limit/40/shops/441981,337590/is_yugao/0/sex/0"},
        {"search with filters", search + "2/sort_rule/2/limit/40/shops/337590/is_yugao/0/sex/2",
         search + "2/sort_rule/2/limit/40/shops/441981/is_yugao/0/sex/2"},
        {"recommend", "Goods/getTjGoodsList", "Goods/getTjGoodsList/sex/1"},
        {"hot tab",
         tags + "tag_id/76/status/1/sort_type/1/sort_rule/1/limit/40/shops/441981,337590/is_total/1/baokuan_time/0",
         tags +
             "tag_id/76/status/1/sort_type/1/sort_rule/1/limit/40/shops/441981,337590/is_total/1/baokuan_time/0/sex/2"},
        {"notice slot",
         "Goods/getPridictionGoodsList/" + slot + "/status/1/sort_type/1/sort_rule/1/limit/40/shops/441981,337590",
         "Goods/getPridictionGoodsList/" + slot + "/status/2/sort_type/1/sort_rule/1/limit/40/shops/441981,337590"},
        {"best sellers", "Goods/getTaokeHotGoodsList", "Goods/getTaokeHotGoodsList/sex/1"},
        {"filtered feed by price without a key",
         tags + "tag_id/0/is_yugao/0/status/1/sort_type/2/sort_rule/2/limit/40/last_create_time_gid/0",
         tags + "tag_id/0/is_yugao/0/status/1/sort_type/2/sort_rule/1/limit/40/last_create_time_gid/0"},
        {"home channel without a key",
         tags + "tag_id/15/status/1/sort_type/1/sort_rule/1/limit/40/last_create_time_gid/0",
         tags + "tag_id/12/status/1/sort_type/1/sort_rule/1/limit/40/last_create_time_gid/0"},
        {"watch list", "Goods/getUserAttentionGoods/type/0/limit/40", "Goods/getUserAttentionGoods/type/3/limit/40",
         PagedList::Kind::Watches},
        {"shared list", "Fx/getUserAttention/limit/40/shops/441981,337590", "Fx/getUserAttention/limit/40",
         PagedList::Kind::Shared},
    };
    int signs = 0;
    for (const PagedList& list : lists) {
        for (WhileBrowsing meanwhile : {WhileBrowsing::OneOfPageOneLeaves, WhileBrowsing::PageOnesLastLeaves,
                                        WhileBrowsing::PageTwoRetriedAfterALeave, WhileBrowsing::RefreshThenALeave,
                                        WhileBrowsing::RefreshKeepingTheRows, WhileBrowsing::OthersPageBetween}) {
            SCOPED_TRACE(std::string(list.name) + ", meanwhile " + std::to_string(static_cast<int>(meanwhile)));
            std::string sign = "pager-" + std::to_string(++signs);
            if (list.kind == PagedList::Kind::Watches) {
                for (int id = 5101; id < 5201; ++id) {
                    shop.getAs(sign, "Goods/addCollection/goods_id/" + std::to_string(id));
                }
            }
            Browse person(shop, sign, list);
            std::vector<std::string> before = person.whole();
            ASSERT_GT(before.size(), 45u) << "a list of more than a page";
            browse(person, meanwhile, list);
            std::vector<std::string> now = person.whole();
            std::set<std::string> once(person.shown.begin(), person.shown.end());
            EXPECT_EQ(once.size(), person.shown.size()) << "nothing shows twice";
            // A goods that came into the list meanwhile (one more within a list's count, where one
            // has left) may stand among those shown already, as it would for a key.
            for (const std::string& id : now) {
                bool listedBefore = std::find(before.begin(), before.end(), id) != before.end();
                EXPECT_TRUE(once.contains(id) || !listedBefore) << id << " of the list never showed";
            }
            for (const std::string& id : person.shown) {
                EXPECT_TRUE(std::find(now.begin(), now.end(), id) != now.end() || person.left.contains(id))
                    << id << " showed though it is none of the list's";
            }
        }
    }
}

// However many users page however many lists, the server keeps no more than its bound of cursors,
// the one used least lately going first, and a cursor no more goods than its list and a page.
TEST(PageCursorsTest, WhatTheServerRemembersOfThePagesItServedStaysWithinItsBounds) {
    devserver::PageCursors cursors;
    std::vector<size_t> page(40);
    for (size_t list = 0; list < devserver::PageCursors::MostCursors + 10; ++list) {
        cursors.served("list " + std::to_string(list), 1, page, 400);
        if (list == devserver::PageCursors::MostCursors / 2) {
            EXPECT_TRUE(cursors.servedBefore("list 0", 2)) << "the first list, used again";
        }
    }
    EXPECT_EQ(cursors.size(), devserver::PageCursors::MostCursors);
    EXPECT_TRUE(cursors.servedBefore("list 0", 2));
    EXPECT_FALSE(cursors.servedBefore("list 1", 2)) << "the list used least lately is forgotten";
    EXPECT_TRUE(cursors.servedBefore("list " + std::to_string(devserver::PageCursors::MostCursors + 9), 2));

    // Pages of goods of their own each, of a list said to hold 100: the cursor keeps the latest of them.
    for (int number = 1; number < 30; ++number) {
        std::vector<size_t> goods;
        for (size_t at = 0; at < 10; ++at) {
            goods.push_back(static_cast<size_t>(number) * 10 + at);
        }
        cursors.served("long", number, goods, 100);
    }
    std::optional<std::vector<size_t>> served = cursors.servedBefore("long", 30);
    ASSERT_TRUE(served) << "the latest pages are kept";
    EXPECT_LE(served->size(), 110u);
    EXPECT_EQ(served->back(), 299u);
}

} // namespace

} // namespace paging_test
