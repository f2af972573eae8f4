/*
 * Holds a list of secret items in memory and mirrors it in a JSON file. The constructor reads the
 * file once, and lookups then search memory alone. Each change is made on a copy of the list and
 * passed to write, which replaces m_items only after the file is saved, so a failed save leaves
 * the items in memory as they were.
 */
#include "kit/services/Keychain.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kit {

namespace {

// Reads the stored items; a missing or damaged file reads as an empty keychain.
std::vector<KeychainItem> readItems(const std::filesystem::path& file) {
    std::vector<KeychainItem> items;
    auto bytes = readFile(file);
    if (!bytes) {
        return items;
    }
    // The false argument turns exceptions off: malformed text gives a discarded value, which fails
    // the is_object test below.
    nlohmann::json stored = nlohmann::json::parse(*bytes, nullptr, false);
    if (!stored.is_object() || !stored.contains("items") || !stored["items"].is_array()) {
        return items;
    }
    // A missing field, or one that is not a text, reads as an empty string instead of throwing.
    auto text = [](const nlohmann::json& entry, const char* key) {
        auto found = entry.find(key);
        return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    for (const nlohmann::json& entry : stored["items"]) {
        if (!entry.is_object()) {
            continue;
        }
        // If v_Data does not decode, the item is kept with an empty secret.
        KeychainItem item{text(entry, "svce"), text(entry, "acct"), text(entry, "gena"), text(entry, "labl"),
                          base64Decode(text(entry, "v_Data")).value_or("")};
        items.push_back(std::move(item));
    }
    return items;
}

// Generic, label and data do not count: two items that differ only in label share a slot and
// cannot both be stored.
bool sameSlot(const KeychainItem& first, const KeychainItem& second) {
    return first.service == second.service && first.account == second.account;
}

} // namespace

bool KeychainQuery::matches(const KeychainItem& item) const {
    // A query with no field set matches every item, so passing one to remove empties the keychain.
    // A field set to an empty string is different: it matches only items whose attribute is empty.
    return (!service || *service == item.service) && (!account || *account == item.account) &&
           (!generic || *generic == item.generic);
}

// m_items reads from m_file, not from `file`, which has been moved from by then. This relies on
// m_file being declared before m_items in the class.
Keychain::Keychain(std::filesystem::path file) : m_file(std::move(file)), m_items(readItems(m_file)) {}

Keychain::~Keychain() = default;

std::shared_ptr<Keychain> Keychain::shared() {
    AppContext& app = AppContext::current();
    return app.shared<Keychain>(
        [&app] { return std::make_shared<Keychain>(app.folders().library() / "Keychains" / "keychain.json"); });
}

std::optional<KeychainItem> Keychain::find(const KeychainQuery& query) const {
    // Items stay in the order they were added, so the earliest match wins.
    auto found =
        std::find_if(m_items.begin(), m_items.end(), [&](const KeychainItem& item) { return query.matches(item); });
    if (found == m_items.end()) {
        return std::nullopt;
    }
    return *found;
}

std::vector<KeychainItem> Keychain::findAll(const KeychainQuery& query) const {
    std::vector<KeychainItem> found;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(found),
                 [&](const KeychainItem& item) { return query.matches(item); });
    return found;
}

KeychainStatus Keychain::add(const KeychainItem& item) {
    // An existing item is never overwritten here; changing it takes update.
    if (std::any_of(m_items.begin(), m_items.end(), [&](const KeychainItem& other) { return sameSlot(other, item); })) {
        return KeychainStatus::DuplicateItem;
    }
    std::vector<KeychainItem> items = m_items;
    items.push_back(item);
    return write(items) ? KeychainStatus::Success : KeychainStatus::IoError;
}

KeychainStatus Keychain::update(const KeychainQuery& query, const KeychainItem& replacement) {
    auto found =
        std::find_if(m_items.begin(), m_items.end(), [&](const KeychainItem& item) { return query.matches(item); });
    if (found == m_items.end()) {
        return KeychainStatus::ItemNotFound;
    }
    size_t index = static_cast<size_t>(found - m_items.begin());
    // The item being replaced is skipped, so it may keep its own slot. With items (s, a) and (s,
    // b), replacing the first by (s, a) with new data passes, while replacing it by (s, b) gives
    // DuplicateItem.
    for (size_t other = 0; other < m_items.size(); ++other) {
        if (other != index && sameSlot(m_items[other], replacement)) {
            return KeychainStatus::DuplicateItem;
        }
    }
    std::vector<KeychainItem> items = m_items;
    // The whole item is exchanged, so the replacement must also carry the fields that are meant to
    // stay the same.
    items[index] = replacement;
    return write(items) ? KeychainStatus::Success : KeychainStatus::IoError;
}

KeychainStatus Keychain::remove(const KeychainQuery& query) {
    std::vector<KeychainItem> items = m_items;
    auto removed =
        std::remove_if(items.begin(), items.end(), [&](const KeychainItem& item) { return query.matches(item); });
    // No match means nothing to save, so the file is left untouched.
    if (removed == items.end()) {
        return KeychainStatus::ItemNotFound;
    }
    items.erase(removed, items.end());
    return write(items) ? KeychainStatus::Success : KeychainStatus::IoError;
}

bool Keychain::write(const std::vector<KeychainItem>& items) {
    nlohmann::json list = nlohmann::json::array();
    for (const KeychainItem& item : items) {
        // These keys must stay the ones readItems looks up. The secret may be any bytes, which
        // JSON text cannot hold, hence the base64.
        list.push_back({{"svce", item.service},
                        {"acct", item.account},
                        {"gena", item.generic},
                        {"labl", item.label},
                        {"v_Data", base64Encode(item.data)}});
    }
    nlohmann::json stored = {{"version", 1}, {"items", list}};
    // The folder has to exist before the file can be written. The replace handler substitutes
    // invalid UTF-8 in the text fields, where dump would otherwise throw.
    if (!makePrivateFolder(m_file.parent_path()) ||
        !writeFileAtomically(m_file, stored.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))) {
        return false;
    }
    m_items = items;
    return true;
}

} // namespace kit
