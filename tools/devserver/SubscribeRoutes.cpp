/*
 * Keeps the follow changes users send and builds each user's follow list from a fixture. A batch
 * is decoded completely before its first change reaches the SubscriptionBook. A list request
 * parses the fixture text afresh and edits that copy in a fixed order: goods counts of channels
 * and shops, the user's subscriptions, follower counts, and last the goods of the keywords. The
 * keywords come last because the subscriptions add and remove some of them.
 */
#include "SubscribeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "FootprintTags.h"
#include "GoodsFeeds.h"
#include "JsonFields.h"
#include "ShopView.h"
#include "SubscriptionBook.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace devserver {

namespace {

constexpr int BadBatchErrno = 1;
// Names both the route and the fixture its list is read from.
constexpr const char* FollowListRoute = "Subscribe/getAllUserFollowList_v1";

// Takes an optional minus and at least one digit: "-12" and "007" pass, while "", "-", "+5" and
// "1.5" do not. The length is not limited.
bool isWholeNumberText(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// One change of the list, or nothing with `why` set.
std::optional<SubscribeChange> readChange(const nlohmann::json& entry, std::string& why) {
    static const std::set<std::string> Types{"0", "1", "2", "3", "4"};
    // Three members in all, with these three present, means there is no other. The check must also
    // come before the reads below, as reading a missing key of a const object is undefined in
    // nlohmann::json.
    if (!entry.is_object() || entry.size() != 3 || !entry.contains("type") || !entry.contains("content") ||
        !entry.contains("status")) {
        why = "a change is not {type, content, status}";
        return std::nullopt;
    }
    const auto& type = entry["type"];
    const auto& status = entry["status"];
    const auto& content = entry["content"];
    if (!type.is_string() || !Types.contains(type.get<std::string>())) {
        why = "unknown type " + type.dump();
        return std::nullopt;
    }
    if (!status.is_string() || (status != "1" && status != "2")) {
        why = "unknown status " + status.dump();
        return std::nullopt;
    }
    // contentIsText records whether the content came as a JSON string, which its text form no
    // longer tells: 12 and "12" both end up as "12".
    SubscribeChange change{type.get<std::string>(), "", content.is_string(), status.get<std::string>()};
    // Content of another kind, such as null, true or 1.5, leaves the text empty, and the check
    // below then refuses it.
    if (content.is_number_integer()) {
        change.content = std::to_string(content.get<int64_t>());
    } else if (content.is_string()) {
        change.content = content.get<std::string>();
    }
    bool byName = change.type == "4";
    // Type "4" needs a non-empty JSON string, so the number 12 is refused there though "12" is a
    // valid name. The other types take a whole number, written either way.
    bool fits = byName ? change.contentIsText && !change.content.empty() : isWholeNumberText(change.content);
    if (!fits) {
        why = "content " + content.dump() + " does not fit type " + change.type;
        return std::nullopt;
    }
    return change;
}

// Sets "is_followed" of the entries (and their "sub" entries) whose `idKey` is `id`.
void markFollowed(nlohmann::json& entries, const char* idKey, const std::string& id, bool followed) {
    if (!entries.is_array()) {
        return;
    }
    // The walk goes on after a match, so an id found in several places is marked in each of them.
    for (auto& entry : entries) {
        if (!entry.is_object()) {
            continue;
        }
        if (textOf(entry, idKey) == id) {
            entry["is_followed"] = followed ? "1" : "0";
        }
        if (entry.contains("sub")) {
            markFollowed(entry["sub"], idKey, id, followed);
        }
    }
}

// The goods a list of these pairs holds, asked as the follow list was (by its user, at its moment).
std::vector<size_t> listOf(const GoodsFeeds& feeds, const ReceivedRequest& received, Pairs pairs) {
    // Only the headers and the given pairs go into the new request. The follow list's own pairs
    // are left out, so they cannot filter the goods.
    ReceivedRequest list;
    list.headers = received.headers;
    list.pairs = std::move(pairs);
    list.pairs.emplace_back("tag_id", "0");
    list.pairs.emplace_back("is_yugao", "0");
    return feeds.listedOverAllStages(list);
}

// A followed thing counts the goods of its list ("valid_num") and names the first of them, the goods
// its row shows.
void countListed(nlohmann::json& entry, const std::vector<size_t>& goods, const GoodsCatalogue& catalogue) {
    // The numbers are written as JSON text, and a fixture's own values are overwritten. An empty
    // list gives "0", "0", "" and "", and the test in each line keeps front() from being called on
    // an empty vector.
    entry["valid_num"] = std::to_string(goods.size());
    entry["goods_id"] = goods.empty() ? "0" : std::to_string(catalogue.ownId(goods.front()));
    entry["first_image"] = goods.empty() ? "" : catalogue.pictureOf(goods.front());
    entry["first_name"] = goods.empty() ? "" : catalogue.nameOf(goods.front());
}

void countKeyword(nlohmann::json& keyword, const GoodsFeeds& feeds, const Shop& shop, const ReceivedRequest& received) {
    countListed(keyword, listOf(feeds, received, {{"keyword_name", textOf(keyword, "keyword_name")}}),
                shop.catalogue());
}

// Unfollowing removes each keyword that matches, and following adds one only if it is not there
// yet. A follow by "keyword_id" never adds an entry, as it brings no name to show.
void applyKeyword(nlohmann::json& keywords, const std::string& byKey, const std::string& value,
                  const SubscriptionBook::Subscription& subscription) {
    if (!keywords.is_array()) {
        keywords = nlohmann::json::array();
    }
    auto same = [&](const nlohmann::json& keyword) {
        return keyword.is_object() && textOf(keyword, byKey.c_str()) == value;
    };
    bool listed = std::any_of(keywords.begin(), keywords.end(), same);
    if (!subscription.followed) {
        keywords.erase(std::remove_if(keywords.begin(), keywords.end(), same), keywords.end());
    } else if (!listed && byKey == "keyword_name") {
        // The count starts at "0" because countFollowers adds the kept follows later: one more
        // follower makes it "1". The goods fields are filled in by countKeyword.
        keywords.push_back({{"keyword_id", subscription.keywordId.empty() ? "0" : subscription.keywordId},
                            {"keyword_name", value},
                            {"followed_num", "0"}});
    }
}

// Each channel's count of goods ("valid_num") and first goods as its list holds them: a sub-channel's
// list is the goods feed of its id, a channel's that of its sub-channels together (the category page's
// tile and the channel table's row open their list).
void countChannelGoods(nlohmann::json& channels, const GoodsFeeds& feeds, const GoodsCatalogue& catalogue,
                       const ReceivedRequest& received) {
    if (!channels.is_array()) {
        return;
    }
    for (auto& channel : channels) {
        // A channel without a "sub" array keeps the counts the fixture gave it.
        if (!channel.is_object() || !channel.contains("sub") || !channel["sub"].is_array()) {
            continue;
        }
        std::string joined;
        for (auto& sub : channel["sub"]) {
            if (!sub.is_object()) {
                continue;
            }
            std::string id = textOf(sub, "channel_id");
            countListed(sub, listOf(feeds, received, {{"channels", id}}), catalogue);
            // Sub-channels 11 and 12 give "11,12", which is asked for as one list below. The
            // channel's count is the size of that list, not the sum of the counts of its
            // sub-channels.
            joined += (joined.empty() ? "" : ",") + id;
        }
        // With no ids joined, the channel counts as empty without asking the feeds.
        countListed(channel, joined.empty() ? std::vector<size_t>() : listOf(feeds, received, {{"channels", joined}}),
                    catalogue);
    }
}

// Each shop's count of goods ("valid_num", the follow editor's "…个商品抢购中") and first goods as its
// tabs list them together.
void countShopGoods(nlohmann::json& shops, const FootprintTags& tags, const GoodsCatalogue& catalogue,
                    const ReceivedRequest& received) {
    if (!shops.is_array()) {
        return;
    }
    for (auto& shop : shops) {
        if (shop.is_object()) {
            countListed(shop, tags.shopGoods(received, textOf(shop, "shop_id")), catalogue);
        }
    }
}

// Each followed thing's "followed_num" with the follows made and dropped here counted in.
void countFollowers(nlohmann::json& entries, const std::string& type, const char* idKey,
                    const std::map<std::string, int64_t>& more, const SubscriptionBook& follows) {
    if (!entries.is_array()) {
        return;
    }
    for (auto& entry : entries) {
        if (!entry.is_object()) {
            continue;
        }
        // The book builds the key from type and id, so the lookup matches the way moreFollowers
        // names its entries. An entry not in the map keeps its "followed_num" as it stands.
        auto counted = more.find(follows.followedThing(type, textOf(entry, idKey)));
        if (counted != more.end()) {
            // The change can be negative, so the sum is held at 0 or above: "3" with -5 gives "0".
            // Text that is no whole number counts as 0.
            int64_t count = wholeNumberOfText(textOf(entry, "followed_num")).value_or(0) + counted->second;
            entry["followed_num"] = std::to_string(std::max<int64_t>(0, count));
        }
        if (entry.contains("sub")) {
            countFollowers(entry["sub"], type, idKey, more, follows);
        }
    }
}

// The fixture's follow list with its counts and the user's subscriptions applied.
Reply followList(const SubscriptionBook& follows, const std::optional<std::string>& fixture, const GoodsFeeds& feeds,
                 const FootprintTags& tags, const Shop& shop, const ReceivedRequest& received) {
    // Without a fixture the reply is still a success, with an empty list as its data.
    if (!fixture) {
        return jsonReply(envelope(0, "", "[]"));
    }
    nlohmann::json list = nlohmann::json::parse(*fixture, nullptr, false);
    // A fixture that does not parse, or whose "data" is no object, is sent on unchanged, without
    // counts or subscriptions.
    if (!list.is_object() || !list["data"].is_object()) {
        return jsonReply(*fixture);
    }
    nlohmann::json& data = list["data"];
    // Reading a missing key here adds it as null. The helpers check for an array first, so a
    // missing "channel" or "shop" is passed over.
    countChannelGoods(data["channel"], feeds, shop.catalogue(), received);
    countShopGoods(data["shop"], tags, shop.catalogue(), received);
    // Subscriptions are applied in the order the book gives them, so of two for the same thing the
    // later one decides. Type "0" is accepted in a batch but matches no branch here, so it changes
    // nothing in the list.
    for (const auto& subscription : follows.all(received.header("usersign").value_or(""))) {
        if (subscription.type == "1") {
            markFollowed(data["channel"], "channel_id", subscription.content, subscription.followed);
        } else if (subscription.type == "2") {
            markFollowed(data["shop"], "shop_id", subscription.content, subscription.followed);
        } else if (subscription.type == "3") {
            applyKeyword(data["keywords"], "keyword_id", subscription.content, subscription);
        } else if (subscription.type == "4") {
            applyKeyword(data["keywords"], "keyword_name", subscription.content, subscription);
        }
    }
    // This must follow the subscriptions, or a keyword just added would keep its starting "0".
    // Keywords are looked up by name, under type "4".
    std::map<std::string, int64_t> more = follows.moreFollowers();
    countFollowers(data["channel"], "1", "channel_id", more, follows);
    countFollowers(data["shop"], "2", "shop_id", more, follows);
    countFollowers(data["keywords"], "4", "keyword_name", more, follows);
    // Each keyword left costs a query of the feeds, so this runs after the unfollowed ones are
    // gone and the new ones are in.
    if (data["keywords"].is_array()) {
        for (auto& keyword : data["keywords"]) {
            if (keyword.is_object()) {
                countKeyword(keyword, feeds, shop, received);
            }
        }
    }
    return jsonReply(list.dump());
}

// A batch of follow changes (Base64 JSON in "data"), kept all or none.
Reply keepFollowChanges(SubscriptionBook& follows, const ReceivedRequest& received) {
    std::string sign = received.header("usersign").value_or("");
    if (sign.empty()) {
        return apiReply(NotLoggedInErrno, "请先登录");
    }
    // One bad change makes the whole batch come back empty, so the loop below runs only when all
    // of them were readable.
    auto changes = decodeSubscribeBatch(received.pair("data").value_or(""));
    if (!changes) {
        return apiReply(BadBatchErrno, "参数错误");
    }
    for (const SubscribeChange& change : *changes) {
        follows.keep(sign, change);
    }
    // The count is the number of changes sent, with repeats of the same thing counted each time.
    return apiReply(0, "", {{"count", changes->size()}});
}

} // namespace

// `why` may be null and is written only on failure. A returned list holds at least one change, in
// the order of the batch, as an empty one is refused.
std::optional<std::vector<SubscribeChange>> decodeSubscribeBatch(const std::string& data, std::string* why) {
    std::string reason;
    auto fail = [&](std::string text) -> std::optional<std::vector<SubscribeChange>> {
        if (why) {
            *why = std::move(text);
        }
        return std::nullopt;
    };
    std::optional<std::string> text = kit::base64Decode(data);
    if (!text) {
        return fail("data is not Base64");
    }
    nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array() || list.empty()) {
        return fail("data is no list of changes");
    }
    std::vector<SubscribeChange> changes;
    for (const auto& entry : list) {
        auto change = readChange(entry, reason);
        if (!change) {
            // The first unfit change ends the decoding, and its reason is the one reported.
            return fail(reason);
        }
        changes.push_back(*change);
    }
    return changes;
}

void addSubscribeRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                        const std::shared_ptr<SubscriptionBook>& follows, const std::shared_ptr<GoodsFeeds>& feeds,
                        const std::shared_ptr<FootprintTags>& tags) {
    server.addRoute("Subscribe/batchDealSubscribe",
                    [follows](const ReceivedRequest& received) { return keepFollowChanges(*follows, received); },
                    {{"data", FieldEncoding::Base64Json}});
    // The text is taken once, when the routes are added, and shared by the requests. Each request
    // parses its own copy, so one user's marks never reach another's list.
    auto fixture = std::make_shared<std::optional<std::string>>(fixtureText(options.fixtures, FollowListRoute));
    nlohmann::json listed = fixture->has_value() ? nlohmann::json::parse(**fixture, nullptr, false) : nlohmann::json();
    // A missing or unparsable fixture gives no object here, and the book is then told of no listed
    // follows.
    if (listed.is_object() && listed["data"].is_object()) {
        follows->listFollows(listed["data"]);
    }
    // The tags are loaded before the list route is added, since each list request asks them for
    // the goods of the shops.
    tags->load(options.fixtures);
    // The captured shared pointers keep the book, feeds, tags and shop alive as long as the route,
    // while followList itself only borrows them.
    server.addRoute(FollowListRoute, [follows, fixture, feeds, tags, shop](const ReceivedRequest& received) {
        return followList(*follows, *fixture, *feeds, *tags, *shop, received);
    });
}

} // namespace devserver
