#include "PicturesAmongRecords.h"

#include "kit/base/Sqlite.h"

namespace devserver {

namespace {

// The picture at ?1 that the value ?2 of a record holds, as the pictures' table keeps it: address,
// type, put_at, bytes; no row for a value that holds no picture's bytes. SQLite reads the text once
// for all of its functions.
constexpr const char* PictureOfValue =
    "SELECT ?1, CASE WHEN json_type(?2, '$.type') = 'text' THEN json_extract(?2, '$.type') ELSE "
    "'application/octet-stream' END, CASE WHEN json_type(?2, '$.put_at') IN ('integer', 'real') THEN "
    "CAST(json_extract(?2, '$.put_at') AS INTEGER) END, json_extract(?2, '$.bytes') WHERE json_valid(?2) AND "
    "json_type(?2, '$.bytes') = 'text'";

} // namespace

std::optional<StoredPicture> pictureOfRecord(kit::SqliteDatabase& database, const std::string& value) {
    kit::SqliteStatement* statement = database.prepare(PictureOfValue);
    if (!statement || !statement->bindAll("", value) || statement->step() != kit::SqliteStatement::StepResult::Row) {
        return std::nullopt;
    }
    StoredPicture picture{statement->columnText(1),
                          statement->columnIsNull(2) ? std::nullopt : std::optional(statement->columnInteger(2)),
                          statement->columnText(3)};
    statement->reset();
    return picture;
}

} // namespace devserver
