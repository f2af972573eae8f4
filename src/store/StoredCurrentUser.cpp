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
    auto top = kit::detail::openArchive(data);
    if (!top) {
        return std::nullopt;
    }
    kit::ArchiveReader reader(*top);
    std::optional<kit::Value> record = reader.decodeValue("CurrentUser");
    if (!record) {
        record = reader.decodeValue(kit::detail::ArchiveRootKey);
    }
    if (!record || !record->is_object()) {
        return std::nullopt;
    }
    return record;
}
