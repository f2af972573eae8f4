/*
 * Follow changes are stored as one record per user and thing, next to a tally of how far each
 * thing's follower count has moved from the fixture's. The fixture's follow list is the baseline:
 * keep() compares a change with the user's own record or, failing that, with that baseline, so
 * listFollows() has to run before changes are kept. The reading methods rebuild subscriptions from
 * the records, and both a listed keyword's id and its name lead to one tally entry.
 */
#include "SubscriptionBook.h"

#include "JsonFields.h"
#include "KeptState.h"

namespace devserver {

namespace {

// A user's subscriptions by "<type>/<content>": {"followed", and for a keyword by name its
// "keyword_id"}.
constexpr const char* SubscriptionKind = "subscription";
constexpr int64_t FirstKeywordId = 60001;
// What a keyword's followers are counted under, whether followed by its id or its name.
constexpr const char* KeywordThing = "keyword/";

} // namespace

void SubscriptionBook::listFollows(const nlohmann::json& followList) {
    m_followedAtStart.clear();
    // A lambda cannot name itself, so it receives itself as noteAll to descend into "sub" at any
    // depth. A nested entry is noted whether or not its parent is followed.
    auto note = [&](const nlohmann::json& entries, const char* type, const char* idKey, auto& noteAll) -> void {
        if (!entries.is_array()) {
            return;
        }
        for (const auto& entry : entries) {
            if (!entry.is_object()) {
                continue;
            }
            if (textOf(entry, "is_followed") == "1") {
                m_followedAtStart.insert(std::string(type) + "/" + textOf(entry, idKey));
            }
            if (entry.contains("sub")) {
                noteAll(entry["sub"], type, idKey, noteAll);
            }
        }
    };
    note(followList.value("channel", nlohmann::json()), "1", "channel_id", note);
    note(followList.value("shop", nlohmann::json()), "2", "shop_id", note);
    m_listedKeywords = followList.value("keywords", nlohmann::json::array());
    for (const auto& keyword : m_listedKeywords) {
        if (keyword.is_object()) {
            // Each listed keyword goes in twice, by id and by name, so a change of type "3" or "4"
            // finds it. Unlike channels and shops, it counts as followed without a look at
            // "is_followed".
            m_followedAtStart.insert("3/" + textOf(keyword, "keyword_id"));
            m_followedAtStart.insert("4/" + textOf(keyword, "keyword_name"));
        }
    }
}

std::string SubscriptionBook::followedThing(const std::string& type, const std::string& content) const {
    if (type == "3") {
        // With keyword 7 listed as "dress", type "3" with "7" and type "4" with "dress" both give
        // "keyword/dress". An id that is not listed stays "3/7".
        for (const auto& keyword : m_listedKeywords) {
            if (keyword.is_object() && textOf(keyword, "keyword_id") == content) {
                return KeywordThing + textOf(keyword, "keyword_name");
            }
        }
    }
    return type == "4" ? KeywordThing + content : type + "/" + content;
}

void SubscriptionBook::keep(const std::string& sign, const SubscribeChange& change) {
    std::string item = change.type + "/" + change.content;
    KeptState::Change keeping(*m_kept);
    std::optional<nlohmann::json> before = m_kept->get(SubscriptionKind, sign, item);
    // The user's own record wins over the starting list, so something dropped earlier is not taken
    // as still followed.
    bool followedBefore =
        before ? before->is_object() && before->value("followed", false) : m_followedAtStart.contains(item);
    nlohmann::json subscription{{"followed", change.status == "1"}};
    if (change.type == "4") {
        // An id given earlier is reused, even after the keyword was dropped, so ids already handed
        // out keep naming it.
        subscription["keyword_id"] = before && before->contains("keyword_id")
                                         ? (*before)["keyword_id"]
                                         : nlohmann::json(std::to_string(m_kept->next("keyword id", FirstKeywordId)));
    }
    m_kept->put(SubscriptionKind, sign, item, subscription);
    bool followed = change.status == "1";
    // Only a real switch counts: dropping a channel followed from the start adds -1, following it
    // again adds 1 and returns to 0, and a repeated subscribe adds 0.
    m_followers.add(followedThing(change.type, change.content), followed == followedBefore ? 0 : followed ? 1 : -1);
    keeping.commit();
}

std::map<std::string, int64_t> SubscriptionBook::moreFollowers() const {
    return m_followers.all();
}

std::vector<SubscriptionBook::Subscription> SubscriptionBook::all(const std::string& sign) const {
    std::vector<Subscription> subscriptions;
    if (sign.empty()) {
        return subscriptions;
    }
    for (const auto& record : m_kept->all(SubscriptionKind, sign)) {
        // Only the first slash separates, so a keyword holding one survives: "4/a/b" gives type
        // "4" and content "a/b".
        size_t slash = record.item.find('/');
        Subscription subscription;
        subscription.type = record.item.substr(0, slash);
        subscription.content = slash == std::string::npos ? "" : record.item.substr(slash + 1);
        subscription.followed = record.value.is_object() && record.value.value("followed", false);
        subscription.keywordId = record.value.is_object() ? textOf(record.value, "keyword_id") : std::string();
        subscriptions.push_back(std::move(subscription));
    }
    return subscriptions;
}

std::optional<std::string> SubscriptionBook::keywordNamed(const std::string& sign, const std::string& keywordId) const {
    if (keywordId.empty()) {
        return std::nullopt;
    }
    for (const auto& keyword : m_listedKeywords) {
        if (keyword.is_object() && textOf(keyword, "keyword_id") == keywordId) {
            return textOf(keyword, "keyword_name");
        }
    }
    // The followed flag is not checked, so the id of a dropped keyword still yields its name.
    for (const Subscription& subscription : all(sign)) {
        if (subscription.type == "4" && subscription.keywordId == keywordId) {
            return subscription.content;
        }
    }
    return std::nullopt;
}

} // namespace devserver
