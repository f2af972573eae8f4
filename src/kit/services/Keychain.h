#pragma once
// The app's keychain: generic-password items kept for the app across launches (and across
// reinstalls of the app's data, as far as the platform allows), found by service, account or the
// generic attribute. Here the items live in a private file of the app home, written whole and
// atomically; the device identifier is the item the app itself keeps.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct KeychainItem {
    std::string service;
    std::string account;
    std::string generic; // the application-defined attribute items are often found by
    std::string label;
    std::string data; // the secret itself (raw bytes)

    bool operator==(const KeychainItem&) const = default;
};

// Which attributes must match; an unset field matches any item.
struct KeychainQuery {
    std::optional<std::string> service = std::nullopt;
    std::optional<std::string> account = std::nullopt;
    std::optional<std::string> generic = std::nullopt;

    bool matches(const KeychainItem& item) const;
};

enum class KeychainStatus {
    Success,
    ItemNotFound,
    DuplicateItem, // an item with the same service and account exists
    IoError,       // the store could not be written; nothing changed
};

class Keychain {
public:
    // Items stored in `file` (created with its folder on the first write, private to the user).
    explicit Keychain(std::filesystem::path file);
    ~Keychain();
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    // The running app's keychain: <home>/Library/Keychains/keychain.json.
    static std::shared_ptr<Keychain> shared();

    std::optional<KeychainItem> find(const KeychainQuery& query) const;
    std::vector<KeychainItem> findAll(const KeychainQuery& query) const;
    // Items are unique by service and account together.
    KeychainStatus add(const KeychainItem& item);
    // Replaces the first matching item; the result must not clash with another item.
    KeychainStatus update(const KeychainQuery& query, const KeychainItem& replacement);
    KeychainStatus remove(const KeychainQuery& query); // every matching item

    const std::filesystem::path& file() const { return m_file; }

private:
    bool write(const std::vector<KeychainItem>& items);

    std::filesystem::path m_file;
    std::vector<KeychainItem> m_items;
};

} // namespace kit
