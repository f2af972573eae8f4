/*
 * Reads and writes one settings entry holding the user's record inside a keyed archive. Both
 * functions use the settings of the current AppContext and hold no state, so a stored record is
 * seen by the next read.
 */
#include "StoredCurrentUser.h"

#include "kit/base/AppContext.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"

#include <nlohmann/json.hpp>

std::optional<kit::Value> storedCurrentUser() {
    std::string data = kit::AppContext::current().settings().dataForKey("CurrentUser");
    if (data.size() < 11) {
        return std::nullopt;
    }
    std::optional<kit::KeyedArchive> archive = kit::KeyedArchive::fromData(data);
    if (!archive) {
        return std::nullopt;
    }
    // An archive may hold the record under its own key, as storeCurrentUser writes it, or under
    // the archive's root key.
    std::optional<kit::Value> record = archive->topLevel().decodeValue("CurrentUser");
    if (!record) {
        record = archive->topLevel().decodeValue(kit::ArchiveRootKey);
    }
    if (!record || !record->is_object()) {
        return std::nullopt;
    }
    return record;
}

// Pass an object: storedCurrentUser answers nullopt for a record of another kind.
bool storeCurrentUser(const kit::Value& record) {
    kit::ArchiveWriter topLevel;
    topLevel.encodeValue("CurrentUser", record);
    std::optional<std::string> data = kit::archivedDataWithTopLevel(topLevel);
    if (!data) {
        return false;
    }
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setData("CurrentUser", *data);
    return settings.synchronize();
}
