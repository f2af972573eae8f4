#include "SubscriptionBook.h"

#include "JsonFields.h"
#include "KeptState.h"
#include "SubscribeRoutes.h"

namespace devserver {

namespace {

// A user's subscriptions by "<type>/<content>": {"followed", and for a keyword by name its
// "keyword_id"}.
constexpr const char* SubscriptionKind = "subscription";
constexpr int64_t FirstKeywordId = 60001;

} // namespace

void SubscriptionBook::keep(const std::string& sign, const SubscribeChange& change) {
    std::string item = change.type + "/" + change.content;
    nlohmann::json subscription{{"followed", change.status == "1"}};
    if (change.type == "4") {
        std::optional<nlohmann::json> before = m_kept->get(SubscriptionKind, sign, item);
        subscription["keyword_id"] = before && before->contains("keyword_id")
                                         ? (*before)["keyword_id"]
                                         : nlohmann::json(std::to_string(m_kept->next("keyword id", FirstKeywordId)));
    }
    m_kept->put(SubscriptionKind, sign, item, subscription);
}

std::vector<SubscriptionBook::Subscription> SubscriptionBook::all(const std::string& sign) const {
    std::vector<Subscription> subscriptions;
    if (sign.empty()) {
        return subscriptions;
    }
    for (const auto& record : m_kept->all(SubscriptionKind, sign)) {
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
    for (const Subscription& subscription : all(sign)) {
        if (subscription.type == "4" && subscription.keywordId == keywordId) {
            return subscription.content;
        }
    }
    return std::nullopt;
}

} // namespace devserver
