// The server a person runs fails nowhere on purpose: every list the app can open on it, walked
// page by page to its end as the app walks it, on sale (status 1) and coming (status 2), at every sort
// its sort bar offers, answers every page with the JSON envelope and no 5xx. The table holds every
// hot word of both hot-word lists, each leading to goods on sale, and every place any reply names: the
// home tabs, the follow list's channels, sub-channels, shops and keywords, the tabs of each, the
// advance notices' slots and the shops their lines name, the search's operation tags and their child
// tags, the tag of every goods item listed and the article channels. A test that needs a failing page
// stages it itself (Options::failingPages).
#include "ShopUser.h"

#include "DevServer.h"
#include "FixtureTimes.h"

#include "kit/base/Digest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace every_list_to_its_end_test {

namespace {

using devserver::Pairs;

constexpr const char* BothMalls = "441981,337590";
constexpr const char* TagGoods = "Goods/getTagGoodsList_v1";
constexpr const char* PageLimit = "40";
// Far more pages than any list of the fixtures holds: a walk that gets this far has met a list
// that never ends.
constexpr int MostPages = 60;
// The app's tabs that are no list of the tag goods route: the recommend tab, the reminders.
constexpr const char* RecommendTab = "66";
constexpr const char* ReminderTab = "55";
// The child tag that stands for its operation tag itself.
constexpr const char* AllChild = "45";

const std::vector<Pairs> BothStatuses = {{{"status", "1"}}, {{"status", "2"}}};
// The recommended goods of a status, then the others, as the feeds and tab pages stage them.
const std::vector<Pairs> FourStages = {{{"status", "1"}, {"is_recommend", "1"}},
                                       {{"status", "1"}, {"is_recommend", "2"}},
                                       {{"status", "2"}, {"is_recommend", "1"}},
                                       {{"status", "2"}, {"is_recommend", "2"}}};
// A sorted feed or tab page lists all the goods of a status at once.
const std::vector<Pairs> SortedStages = {{{"status", "1"}, {"is_recommend", "0"}},
                                         {{"status", "2"}, {"is_recommend", "0"}}};
// The sorts the sort bars of the search results, the feeds and the tab pages offer besides each
// list's own order (1, 1): "sort_type" and "sort_rule".
const std::pair<const char*, const char*> OfferedSorts[] = {{"2", "2"}, {"2", "1"}, {"5", "2"}, {"5", "1"}, {"6", "1"}};

// One list as the app asks for it: a POST form or a GET path of its route with its own pairs, each
// of its stages walked from page 1 to its first empty page.
struct List {
    std::string name;
    std::string route;
    bool posted = true;
    Pairs pairs;
    std::vector<Pairs> stages = BothStatuses;
};

// A value's text: a string's own, a number's digits; empty for anything else.
std::string textOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : "";
}

// A person on the server, in-process: each request answered as one that came over the network.
class Walker {
public:
    Walker() : m_server(options()) {}

    // The reply's JSON, when it is the envelope; a failure naming the request otherwise.
    nlohmann::json ask(const std::string& route, const Pairs& pairs, bool posted = false) {
        std::string target = "/index.php/Mobile/" + route;
        devserver::Pairs headers{{"usersign", devserver_tests::Xiaoman},
                                 {"timestamp", std::to_string(devserver::FixtureMoment)}};
        std::string body;
        if (posted) {
            body = kit::formBody(pairs);
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        } else {
            for (const auto& [key, value] : pairs) {
                target += "/" + key + "/" + kit::percentEncode(replaced(value));
            }
        }
        devserver::Reply reply = m_server.answer(posted ? "POST" : "GET", target, headers, body);
        nlohmann::json json = nlohmann::json::parse(reply.body, nullptr, false);
        bool envelope = json.is_object() && json.contains("errno") && json["errno"].is_number_integer();
        if (reply.status >= 500 || !envelope) {
            ADD_FAILURE() << (posted ? "POST " : "GET ") << route << " " << kit::formBody(pairs) << " answered "
                          << reply.status << ": " << reply.body.substr(0, 200);
            return nlohmann::json::object();
        }
        return json;
    }

    // Walks each stage of the list to its end, unless the list was walked already; the tags of the
    // goods it shows wait for takeNewTags().
    void walk(const List& list) {
        std::string key = list.route + "?" + kit::formBody(list.pairs);
        if (!m_walked.insert(key).second) {
            return;
        }
        ++m_lists;
        for (const Pairs& stage : list.stages) {
            walkStage(list, stage);
        }
    }

    // The goods tags that lists showed and no walk has opened yet, each once.
    std::vector<std::string> takeNewTags() {
        std::vector<std::string> tags(m_newTags.begin(), m_newTags.end());
        m_newTags.clear();
        return tags;
    }
    size_t listsWalked() const { return m_lists; }
    // Walks the list in its own order and at every other sort its sort bar offers.
    void walkAtEverySort(const List& list) {
        walk(list);
        bool staged = list.stages.front().size() > 1;
        for (const auto& [type, rule] : OfferedSorts) {
            List sorted = list;
            sorted.name += std::string(", sorted ") + type + "/" + rule;
            for (auto& [key, value] : sorted.pairs) {
                value = key == "sort_type" ? type : key == "sort_rule" ? rule : value;
            }
            sorted.stages = staged ? SortedStages : BothStatuses;
            walk(sorted);
        }
    }
    // The goods of every page of the list's first stage.
    size_t goodsOfFirstStage(const List& list) {
        size_t count = 0;
        for (int page = 1; page <= MostPages; ++page) {
            size_t onPage = pageOf(list, list.stages.front(), page, "0").size();
            if (onPage == 0) {
                break;
            }
            count += onPage;
        }
        return count;
    }

private:
    static devserver::Options options() {
        devserver::Options options;
        options.fixtures = DEVSERVER_FIXTURES;
        options.verifySignatures = false;
        options.requestsKept = 0;
        return options;
    }
    // A value as the app writes it into a path form.
    static std::string replaced(std::string value) {
        for (size_t at = value.find('/'); at != std::string::npos; at = value.find('/', at + 2)) {
            value.replace(at, 1, "_a");
        }
        return value;
    }

    nlohmann::json pageOf(const List& list, const Pairs& stage, int page, const std::string& after) {
        Pairs pairs = list.pairs;
        pairs.insert(pairs.end(), stage.begin(), stage.end());
        pairs.emplace_back("page", std::to_string(page));
        for (auto& [key, value] : pairs) {
            // The lists that page by the last goods sent carry its key, 0 on a stage's first page.
            if (key == "last_create_time_gid") {
                value = after;
            }
        }
        nlohmann::json data = ask(list.route, pairs, list.posted).value("data", nlohmann::json::array());
        return data.is_array() ? data : nlohmann::json::array();
    }

    void walkStage(const List& list, const Pairs& stage) {
        std::string after = "0";
        for (int page = 1; page <= MostPages; ++page) {
            nlohmann::json data = pageOf(list, stage, page, after);
            if (data.empty()) {
                return;
            }
            for (const auto& item : data) {
                noteTags(item);
                if (item.is_object() && item.contains("last_create_time_gid")) {
                    after = textOf(item["last_create_time_gid"]);
                }
            }
        }
        ADD_FAILURE() << list.name << " lists more than " << MostPages << " pages in " << kit::formBody(stage);
    }

    void noteTags(const nlohmann::json& goods) {
        if (!goods.is_object() || !goods.contains("goods_tag") || !goods["goods_tag"].is_array()) {
            return;
        }
        for (const auto& tag : goods["goods_tag"]) {
            std::string id = tag.is_object() ? textOf(tag.value("tag_id", nlohmann::json())) : "";
            if (!id.empty() && m_tagsSeen.insert(id).second) {
                m_newTags.insert(id);
            }
        }
    }

    devserver::DevServer m_server;
    std::set<std::string> m_walked;
    std::set<std::string> m_tagsSeen;
    std::set<std::string> m_newTags;
    size_t m_lists = 0;
};

// The items of a reply's "data" list (of its member `key`, when "data" is an object); none where
// there is no such list.
std::vector<nlohmann::json> itemsOf(const nlohmann::json& reply, const char* key = nullptr) {
    nlohmann::json data = reply.value("data", nlohmann::json());
    if (key) {
        data = data.is_object() ? data.value(key, nlohmann::json()) : nlohmann::json();
    }
    return data.is_array() ? std::vector<nlohmann::json>(data.begin(), data.end()) : std::vector<nlohmann::json>();
}

std::string idOf(const nlohmann::json& item, const char* key) {
    return item.is_object() ? textOf(item.value(key, nlohmann::json())) : std::string();
}

// The search results of a word, as the search screen asks for them.
List searchOf(const std::string& word) {
    return {"the search for " + word,
            "Goods/getSearchKeywordsGoodsList_v2",
            true,
            {{"keyword_name", word},
             {"sort_type", "1"},
             {"sort_rule", "1"},
             {"limit", PageLimit},
             {"shops", BothMalls},
             {"is_yugao", "0"},
             {"sex", "0"}}};
}

// A list of the tag goods route: a tag with the pairs of the screen that shows it.
List tagList(const std::string& name, const std::string& tag, Pairs more, std::vector<Pairs> stages = BothStatuses) {
    Pairs pairs{{"tag_id", tag},      {"sort_type", "1"}, {"sort_rule", "1"},           {"limit", PageLimit},
                {"shops", BothMalls}, {"is_total", "1"},  {"last_create_time_gid", "0"}};
    pairs.insert(pairs.end(), more.begin(), more.end());
    return {name, TagGoods, true, std::move(pairs), std::move(stages)};
}

// Every hot word of both lists, each list asked page by page as far as it goes.
std::vector<nlohmann::json> hotWords(Walker& walker) {
    std::vector<nlohmann::json> words;
    for (const auto& [list, limit] : {std::pair("0", "50"), std::pair("1", "40")}) {
        for (int page = 1; page <= MostPages; ++page) {
            auto onPage =
                itemsOf(walker.ask("GoodsAbout/getHotSearchKeywords",
                                   {{"page", std::to_string(page)}, {"limit", limit}, {"is_hot_only", list}}));
            if (onPage.empty()) {
                break;
            }
            words.insert(words.end(), onPage.begin(), onPage.end());
        }
    }
    return words;
}

// An operation tag's page and the tab of each of its child tags (its "all" child: the tag itself).
void walkOperationTag(Walker& walker, const std::string& name, const std::string& tag) {
    nlohmann::json head = walker.ask(TagGoods,
                                     {{"tag_id", tag},
                                      {"status", "1"},
                                      {"sort_type", "1"},
                                      {"sort_rule", "1"},
                                      {"page", "1"},
                                      {"limit", PageLimit},
                                      {"shops", BothMalls},
                                      {"is_total", "1"}},
                                     true);
    std::vector<std::string> tabs{tag};
    for (const auto& child : head.value("child_tags", nlohmann::json::array())) {
        std::string id = idOf(child, "tag_id");
        if (!id.empty()) {
            tabs.push_back(id == AllChild ? tag : id);
        }
    }
    for (const std::string& tab : tabs) {
        walker.walkAtEverySort(tagList("the operation tag " + name + ", tab " + tab, tab, {}, FourStages));
    }
}

// A footprint's tabs, as its goods screen lists them: the tag list it asks for, each tab's four
// stages with the footprint's own pairs.
void walkTabs(Walker& walker, const std::string& name, const nlohmann::json& tagsReply, const Pairs& footprint) {
    for (const auto& tag : itemsOf(tagsReply)) {
        std::string id = idOf(tag, "tag_id");
        if (!id.empty()) {
            walker.walkAtEverySort(tagList(name + ", tab " + id, id, footprint, FourStages));
        }
    }
}

void walkShop(Walker& walker, const std::string& shop) {
    Pairs asked{{"type", "2"}, {"object", shop}, {"shops", BothMalls}};
    walkTabs(walker, "the shop " + shop, walker.ask("Subscribe/getTagListByType", asked, true), {});
}

void walkHomeTabs(Walker& walker) {
    for (const auto& tab : itemsOf(walker.ask("Subscribe/getTagList_v2", {{"shops", BothMalls}}), "tag_useful")) {
        std::string id = idOf(tab, "tag_id");
        if (id == RecommendTab) {
            walker.walk({"the recommend tab", "Goods/getTjGoodsList", false, {}, {{}}});
        } else if (id == ReminderTab) {
            walker.walk(tagList("the reminder tab", id, {{"sex", "0"}}, FourStages));
        } else if (!id.empty()) {
            walker.walk(tagList("the home tab " + id, id, {{"baokuan_time", "0"}, {"sex", "0"}}));
        }
    }
}

// The follow list's channels (each alone, a channel with its sub-channels together, as its tile
// and its row open them), shops and keywords.
std::set<std::string> walkFollowList(Walker& walker) {
    nlohmann::json follow = walker.ask("Subscribe/getAllUserFollowList_v1", {});
    for (const auto& channel : itemsOf(follow, "channel")) {
        std::string id = idOf(channel, "channel_id");
        std::string subs;
        std::vector<std::string> channels{id};
        for (const auto& sub : channel.value("sub", nlohmann::json::array())) {
            channels.push_back(idOf(sub, "channel_id"));
            subs += (subs.empty() ? "" : ",") + channels.back();
        }
        for (const std::string& shown : channels) {
            nlohmann::json tags = walker.ask("Subscribe/getTagListByChannel", {{"channel_id", shown}});
            for (const std::string& asked : {shown, shown == id ? subs : shown}) {
                walkTabs(walker, "the channel " + asked, tags, {{"channels", asked}});
                walker.walkAtEverySort(tagList("the category of " + asked, "0",
                                               {{"is_yugao", "0"}, {"sex", "0"}, {"channels", asked}}, FourStages));
            }
        }
    }
    for (const auto& keyword : itemsOf(follow, "keywords")) {
        std::string id = idOf(keyword, "keyword_id");
        Pairs asked{{"type", "3"}, {"object", id}, {"shops", BothMalls}};
        walkTabs(walker, "the keyword " + id, walker.ask("Subscribe/getTagListByType", asked, true),
                 {{"keyword_id", id}});
    }
    std::set<std::string> shops;
    for (const auto& shop : itemsOf(follow, "shop")) {
        shops.insert(idOf(shop, "shop_id"));
    }
    return shops;
}

// The day's advance-notice slots, and the shops their lines name.
std::set<std::string> walkNotices(Walker& walker) {
    std::set<std::string> shops;
    std::string noon = std::to_string(devserver::FixtureMoment + 3 * 3600);
    for (const auto& slot : itemsOf(walker.ask("Basis/getPredictionList", {{"more", "eq"}, {"day_time", noon}}))) {
        std::string start = idOf(slot, "start_time");
        std::string stop = idOf(slot, "stop_time");
        walker.walk({"the advance notices from " + start,
                     "Goods/getPridictionGoodsList",
                     false,
                     {{"sort_type", "1"},
                      {"sort_rule", "1"},
                      {"start_time", start},
                      {"stop_time", stop},
                      {"limit", PageLimit},
                      {"shops", BothMalls}}});
        for (const auto& line : slot.value("activitys", nlohmann::json::array())) {
            shops.insert(idOf(line, "shop_id"));
        }
    }
    return shops;
}

void walkArticleChannels(Walker& walker) {
    for (const char* seller : {"0", "1"}) {
        for (const auto& channel : itemsOf(walker.ask("WsApp/getArticleChannelList", {{"is_ws", seller}}))) {
            std::string id = idOf(channel, "channel_id");
            walker.walk({"the article channel " + id,
                         "Fx/getArticleList",
                         false,
                         {{"limit", "20"},
                          {"sort_type", "1"},
                          {"attr_id", "0"},
                          {"device_id", "d1"},
                          {"qid", "1"},
                          {"channel_id", id}},
                         {{}}});
        }
    }
}

TEST(EveryListToItsEndTest, EveryHotWordLeadsToGoodsOnSaleAndEveryPlaceAnyReplyNamesAnswersEveryPageAtEverySort) {
    Walker walker;
    std::vector<nlohmann::json> words = hotWords(walker);
    ASSERT_GE(words.size(), 50u);
    for (const auto& word : words) {
        std::string name = idOf(word, "name");
        if (word.value("is_search", false)) {
            walkOperationTag(walker, name, idOf(word, "id"));
            EXPECT_GT(walker.goodsOfFirstStage(tagList(name, idOf(word, "id"), {}, SortedStages)), 0u)
                << "the hot word " << name << " lists nothing on sale";
        } else {
            walker.walkAtEverySort(searchOf(name));
            EXPECT_GT(walker.goodsOfFirstStage(searchOf(name)), 0u)
                << "the hot word " << name << " finds nothing on sale";
        }
    }
    walkHomeTabs(walker);
    std::set<std::string> shops = walkFollowList(walker);
    std::set<std::string> noticed = walkNotices(walker);
    shops.insert(noticed.begin(), noticed.end());
    for (const std::string& shop : shops) {
        walkShop(walker, shop);
    }
    walkArticleChannels(walker);
    // A goods item's tag opens the tag's own list, whichever list showed it.
    for (std::vector<std::string> tags = walker.takeNewTags(); !tags.empty(); tags = walker.takeNewTags()) {
        for (const std::string& tag : tags) {
            walker.walk(tagList("the goods tag " + tag, tag, {{"sex", "0"}}));
        }
    }
    EXPECT_GT(walker.listsWalked(), 100u) << "the table reaches every place";

    // The sweaters a shopper taps among the hot words, all of them on sale.
    EXPECT_EQ(walker.goodsOfFirstStage(searchOf("毛衣")), 50u);
}

} // namespace

} // namespace every_list_to_its_end_test
