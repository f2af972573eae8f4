#pragma once
// The server's accounts, each a record kept by its uid in the server's KeptState: the accounts of
// the fixtures ("accounts.json"), which the account routes put in at their set-up, and those
// registered or made by outside logins since. The account routes change them; the routes that show
// something of another user (a seller's union standing, a web page by uid) read them here. Every
// member may be called from any thread.

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class KeptState;

class AccountBook {
public:
    explicit AccountBook(std::shared_ptr<KeptState> kept) : m_kept(std::move(kept)) {}

    // Keeps the account under its "uid".
    void save(const nlohmann::json& account);
    // Every account, by uid as a number.
    std::vector<nlohmann::json> all() const;
    // The first account whose text `key` is `value`; none for an empty value.
    std::optional<nlohmann::json> withText(const char* key, const std::string& value) const;
    std::optional<nlohmann::json> withSign(const std::string& sign) const { return withText("user_sign", sign); }
    std::optional<nlohmann::json> withUid(const std::string& uid) const;
    // Every account by its sign, read at once for a list that names many users; where two share a
    // sign, the one withSign() finds.
    std::map<std::string, nlohmann::json> bySign() const;
    // The uid of the account with this sign, as a text; empty for a sign no account has.
    std::string uidOf(const std::string& sign) const;

private:
    std::shared_ptr<KeptState> m_kept;
};

} // namespace devserver
