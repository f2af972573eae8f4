#pragma once
// What each user (by sign) follows through the footprint editor: channels, shops and keywords, kept
// with what the other requests change. The subscription route writes it; the follow list reads it,
// and the goods feeds read which keyword a keyword id names.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class KeptState;
struct SubscribeChange;

class SubscriptionBook {
public:
    explicit SubscriptionBook(std::shared_ptr<KeptState> kept) : m_kept(std::move(kept)) {}

    // The keywords every follow list shows from the start ({"keyword_id", "keyword_name"} objects).
    void listKeywords(nlohmann::json keywords) { m_listedKeywords = std::move(keywords); }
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

private:
    std::shared_ptr<KeptState> m_kept;
    nlohmann::json m_listedKeywords = nlohmann::json::array();
};

} // namespace devserver
