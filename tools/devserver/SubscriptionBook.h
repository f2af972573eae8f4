#pragma once
// What each user (by sign) follows through the footprint editor: channels, shops and keywords, kept
// with what the other requests change. The subscription route writes it; the follow list reads it,
// and the goods feeds read which keyword a keyword id names.

#include "Tally.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class KeptState;

// One change of what a user follows, as the footprint editor sends it.
struct SubscribeChange {
    std::string type;    // "0" other, "1" channel, "2" shop, "3" keyword by id, "4" keyword by name
    std::string content; // the id in decimal, or the keyword's name
    bool contentIsText = false;
    std::string status; // "1" subscribed, "2" unsubscribed

    friend bool operator==(const SubscribeChange&, const SubscribeChange&) = default;
};

class SubscriptionBook {
public:
    explicit SubscriptionBook(std::shared_ptr<KeptState> kept)
        : m_kept(kept), m_followers(std::move(kept), "followers") {}

    // What every user follows from the start: the fixture's follow list (its channels and their
    // channels, shops and keywords, "is_followed" 1), until the user changes it.
    void listFollows(const nlohmann::json& followList);
    // Keeps a change; a keyword followed by name for the first time gets an id of its own.
    void keep(const std::string& sign, const SubscribeChange& change);

    struct Subscription {
        std::string type;    // as SubscribeChange::type
        std::string content; // the id, or the keyword's name
        bool followed = false;
        std::string keywordId; // a keyword followed by name: the id it was given
    };
    std::vector<Subscription> all(const std::string& sign) const;
    // The keyword an id names for the user: one of the follow list's, or one the user followed by
    // name; nothing for an id of neither.
    std::optional<std::string> keywordNamed(const std::string& sign, const std::string& keywordId) const;
    // How many more users follow each thing than the follow list counts: every follow made here,
    // less every follow from the start a user dropped; by "1/<channel id>", "2/<shop id>" and
    // "keyword/<name>".
    std::map<std::string, int64_t> moreFollowers() const;
    // The thing a subscription follows, as moreFollowers() names it.
    std::string followedThing(const std::string& type, const std::string& content) const;

private:
    std::shared_ptr<KeptState> m_kept;
    nlohmann::json m_listedKeywords = nlohmann::json::array();
    std::set<std::string> m_followedAtStart;
    Tally m_followers;
};

} // namespace devserver
