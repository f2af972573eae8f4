#include "PicturesAmongRecords.h"

#include "kit/base/Sqlite.h"

#include <vector>

namespace devserver {

namespace {

// The bytes of records one change moves, about: each change's pictures go into the pages the change
// before freed, so the file grows by about this much, and the log holds little more before it is
// copied into the file.
constexpr size_t BytesInAChange = 1 << 20;

// The picture at ?1 that the value ?2 of a record holds, as the pictures' table keeps it: address,
// type, put_at, bytes; no row for a value that holds no picture's bytes. SQLite reads the text once
// for all of its functions.
constexpr const char* PictureOfValue =
    "SELECT ?1, CASE WHEN json_type(?2, '$.type') = 'text' THEN json_extract(?2, '$.type') ELSE "
    "'application/octet-stream' END, CASE WHEN json_type(?2, '$.put_at') IN ('integer', 'real') THEN "
    "CAST(json_extract(?2, '$.put_at') AS INTEGER) END, json_extract(?2, '$.bytes') WHERE json_valid(?2) AND "
    "json_type(?2, '$.bytes') = 'text'";

// A picture record read to be moved: its address and value.
struct RecordToMove {
    std::string address;
    std::string value;
};

// The picture records after `after`, in the order of their addresses, until they hold a change's
// bytes; none when none is left, nothing when they could not be read. Each is read as a whole once:
// SQLite functions on the column would read it again for each.
std::optional<std::vector<RecordToMove>> readNext(kit::SqliteDatabase& database, const std::string& after) {
    kit::SqliteStatement* statement = database.prepare(std::string("SELECT owner, value FROM records WHERE ") +
                                                       PicturesAmongRecords + " AND owner > ?1 ORDER BY owner");
    if (!statement || !statement->bindAll(after)) {
        return std::nullopt;
    }
    std::vector<RecordToMove> records;
    size_t bytes = 0;
    kit::SqliteStatement::StepResult step = kit::SqliteStatement::StepResult::Done;
    while (bytes < BytesInAChange && (step = statement->step()) == kit::SqliteStatement::StepResult::Row) {
        records.push_back({statement->columnText(0), statement->columnText(1)});
        bytes += records.back().value.size();
    }
    if (step == kit::SqliteStatement::StepResult::Error) {
        return std::nullopt;
    }
    statement->reset();
    return records;
}

// Keeps the picture of the record in the table: whether that could be done (also when the record
// holds no picture, or the table one at the address), and whether the picture was kept.
std::optional<bool> keep(kit::SqliteDatabase& database, const RecordToMove& record) {
    kit::SqliteStatement* statement =
        database.prepare(std::string("INSERT OR IGNORE INTO pictures(address, type, put_at, bytes) ") + PictureOfValue);
    if (!statement || !statement->bindAll(record.address, record.value) ||
        statement->step() != kit::SqliteStatement::StepResult::Done) {
        return std::nullopt;
    }
    return database.changes() > 0;
}

// Drops the picture records after `after` up to `last` that the table now keeps, and those of
// pictures dropped.
bool dropMoved(kit::SqliteDatabase& database, const std::string& after, const std::string& last) {
    kit::SqliteStatement* statement = database.prepare(
        std::string("DELETE FROM records WHERE ") + PicturesAmongRecords +
        " AND owner > ?1 AND owner <= ?2 AND (value IS NULL OR EXISTS (SELECT 1 FROM pictures WHERE address = "
        "records.owner))");
    return statement && statement->bindAll(after, last) && statement->step() == kit::SqliteStatement::StepResult::Done;
}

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

std::optional<int64_t> movePicturesOutOfRecords(kit::SqliteDatabase& database) {
    // Looked for without a lock first: most starts find none, and another server writing all the
    // time would hold a change up.
    kit::SqliteStatement* any =
        database.prepare(std::string("SELECT 1 FROM records WHERE ") + PicturesAmongRecords + " LIMIT 1");
    if (!any) {
        return std::nullopt;
    }
    switch (any->step()) {
    case kit::SqliteStatement::StepResult::Row:
        any->reset();
        break;
    case kit::SqliteStatement::StepResult::Done:
        return 0;
    case kit::SqliteStatement::StepResult::Error:
        return std::nullopt;
    }
    int64_t moved = 0;
    // Every change goes on past the last record it read, so the moves end whatever the records hold
    // (one of the kind that holds no picture stays behind).
    std::string after;
    for (;;) {
        kit::SqliteTransaction change(database);
        if (!change.begun()) {
            return std::nullopt;
        }
        std::optional<std::vector<RecordToMove>> records = readNext(database, after);
        if (!records) {
            return std::nullopt;
        }
        if (records->empty()) {
            return moved;
        }
        int64_t kept = 0;
        for (const RecordToMove& record : *records) {
            std::optional<bool> keptOne = keep(database, record);
            if (!keptOne) {
                return std::nullopt;
            }
            kept += *keptOne;
        }
        if (!dropMoved(database, after, records->back().address) || !change.commit()) {
            return std::nullopt;
        }
        moved += kept;
        after = records->back().address;
    }
}

} // namespace devserver
