/*
 * Keeps each account as a JSON record in the shared KeptState and reads the records again at each
 * lookup, so no copy is held here that could go stale. The lookups by text and by sign walk all(),
 * whose order by uid decides which account wins when several match; withUid() asks for the record
 * by its key instead.
 */
#include "AccountBook.h"

#include "JsonFields.h"
#include "KeptState.h"

#include <algorithm>

namespace devserver {

namespace {

constexpr const char* AccountKind = "account";

} // namespace

void AccountBook::save(const nlohmann::json& account) {
    m_kept->put(AccountKind, std::to_string(account.value("uid", int64_t(0))), account);
}

std::vector<nlohmann::json> AccountBook::all() const {
    std::vector<nlohmann::json> list;
    for (auto& record : m_kept->all(AccountKind)) {
        if (record.value.is_object()) {
            list.push_back(std::move(record.value));
        }
    }
    // The uid in the records' key is a text, where "10000" sorts before "9999"; comparing the
    // numbers keeps the lower uid first, which withText() and bySign() rely on.
    std::stable_sort(list.begin(), list.end(), [](const nlohmann::json& left, const nlohmann::json& right) {
        return wholeNumber(left, "uid") < wholeNumber(right, "uid");
    });
    return list;
}

std::optional<nlohmann::json> AccountBook::withText(const char* key, const std::string& value) const {
    if (value.empty()) {
        return std::nullopt;
    }
    for (auto& account : all()) {
        if (textOf(account, key) == value) {
            return std::move(account);
        }
    }
    return std::nullopt;
}

std::optional<nlohmann::json> AccountBook::withUid(const std::string& uid) const {
    std::optional<nlohmann::json> found = uid.empty() ? std::nullopt : m_kept->get(AccountKind, uid);
    return found && found->is_object() ? found : std::nullopt;
}

std::map<std::string, nlohmann::json> AccountBook::bySign() const {
    std::map<std::string, nlohmann::json> accounts;
    for (auto& account : all()) {
        std::string sign = textOf(account, "user_sign");
        // emplace() leaves an entry already there alone, so the lowest uid keeps a shared sign.
        accounts.emplace(std::move(sign), std::move(account));
    }
    return accounts;
}

std::string AccountBook::uidOf(const std::string& sign) const {
    std::optional<nlohmann::json> account = withSign(sign);
    return account ? std::to_string(wholeNumber(*account, "uid")) : std::string();
}

} // namespace devserver
