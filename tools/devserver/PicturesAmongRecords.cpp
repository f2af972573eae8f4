#include "PicturesAmongRecords.h"

#include "kit/base/Digest.h"
#include "kit/base/Sqlite.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

namespace {

// A value as the servers wrote them, its keys in order: {"bytes":"<Base64>","put_at":...,"type":...}.
// Base64 holds no quote and no escape, so the bytes' text runs to the next quote; the rest of the
// object, a few bytes, is read as JSON. Reading the megabytes of text as JSON would take most of the
// time a picture takes to carry over. Nothing for a value of another shape.
std::optional<std::pair<std::string_view, nlohmann::json>> writtenAsServersWriteIt(std::string_view value) {
    constexpr std::string_view Head = "{\"bytes\":\"";
    if (!value.starts_with(Head)) {
        return std::nullopt;
    }
    size_t end = value.find('"', Head.size());
    if (end == std::string_view::npos || end + 1 >= value.size() ||
        value.substr(Head.size(), end - Head.size()).find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view after = value.substr(end + 1);
    nlohmann::json others = after == "}" ? nlohmann::json::object()
                            : after.starts_with(",")
                                ? nlohmann::json::parse("{" + std::string(after.substr(1)), nullptr, false)
                                : nlohmann::json();
    // A second "bytes" would be the one that counts.
    if (!others.is_object() || others.contains("bytes")) {
        return std::nullopt;
    }
    return std::pair{value.substr(Head.size(), end - Head.size()), std::move(others)};
}

} // namespace

std::optional<KeptPicture> pictureOfRecord(const std::string& value) {
    nlohmann::json parsed;
    std::optional<std::string> bytes;
    if (auto written = writtenAsServersWriteIt(value)) {
        parsed = std::move(written->second);
        bytes = kit::base64Decode(written->first);
    } else {
        parsed = nlohmann::json::parse(value, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("bytes") || !parsed["bytes"].is_string()) {
            return std::nullopt;
        }
        bytes = kit::base64Decode(parsed["bytes"].get_ref<const std::string&>());
    }
    if (!bytes || !parsed.is_object()) {
        return std::nullopt;
    }
    const nlohmann::json& type = parsed.contains("type") ? parsed["type"] : nlohmann::json();
    const nlohmann::json& putAt = parsed.contains("put_at") ? parsed["put_at"] : nlohmann::json();
    return KeptPicture{type.is_string() ? type.get<std::string>() : "application/octet-stream", std::move(*bytes),
                       putAt.is_number() ? std::optional(putAt.get<int64_t>()) : std::nullopt};
}

} // namespace devserver

namespace devserver {

namespace {

// Whether the records hold a picture, found by a scan that stops at the first: no picture is read.
std::optional<bool> recordsHoldAPicture(kit::SqliteDatabase& database) {
    static const std::string sql = std::string("SELECT 1 FROM records WHERE ") + ScannedPictures + " LIMIT 1";
    kit::SqliteStatement* statement = database.prepare(sql);
    return statement ? statement->findsRow() : std::nullopt;
}

std::string quotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

} // namespace

bool setPicturesApart(kit::SqliteDatabase& database, const std::string& recordsSchema) {
    if (database.tableExists(PicturesSetApart)) {
        return true;
    }
    std::optional<bool> holds = recordsHoldAPicture(database);
    if (!holds || !*holds) {
        return holds.has_value();
    }
    kit::SqliteTransaction change(database);
    if (!change.begun()) {
        return false;
    }
    // Looked at again: another server may have set them apart meanwhile.
    if (database.tableExists(PicturesSetApart)) {
        return true;
    }
    // Renaming the records makes their triggers (counting their changes) the renamed table's.
    std::vector<std::pair<std::string, std::string>> triggers;
    kit::SqliteStatement* listed =
        database.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'records'");
    kit::SqliteStatement::StepResult step = kit::SqliteStatement::StepResult::Error;
    while (listed && (step = listed->step()) == kit::SqliteStatement::StepResult::Row) {
        triggers.emplace_back(listed->columnText(0), listed->columnText(1));
    }
    if (step == kit::SqliteStatement::StepResult::Error ||
        !database.execute(std::string("ALTER TABLE records RENAME TO ") + PicturesSetApart)) {
        return false;
    }
    for (const auto& trigger : triggers) {
        if (!database.execute("DROP TRIGGER " + quotedName(trigger.first))) {
            return false;
        }
    }
    // A scan of the rows that reads a picture's cell no further than its kind.
    bool copied = database.execute(recordsSchema) &&
                  database.execute(std::string("INSERT INTO records SELECT kind, owner, item, value FROM ") +
                                   PicturesSetApart + " WHERE NOT (" + PicturesAmongRecords + ")");
    for (const auto& trigger : triggers) {
        copied = copied && database.execute(trigger.second);
    }
    return copied && change.commit();
}

} // namespace devserver
