#include "PicturesCarriedOver.h"

#include "PicturesAmongRecords.h"

#include "kit/base/Digest.h"
#include "kit/base/Sqlite.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace devserver {

namespace {

// The bytes of pictures one step reads, about: the file is held for as long as reading them takes.
// Each search of the records compares whole rows, pictures included, so a step's reads cost a few
// megabytes more than its pictures: the steps are a few times as large.
constexpr size_t BytesInAStep = 8 << 20;

// A picture read to be carried over, as the file holds it: for a record, its value (none for a picture
// dropped); for a row of the table, its type, time and Base64 bytes. What it holds is made out once
// the file is let go.
struct Found {
    std::string address;
    std::optional<std::string> text;
    std::string type;
    std::optional<int64_t> putAt;
    std::optional<KeptPicture> picture;
};

// The records from the picture after ?1 on, to the end of the table: the reading stops past the last
// picture. A search of the records compares whole rows, so one bound only is given: a bound on both
// sides has each row read once more to be compared with the far one.
constexpr const char* NextRecords =
    "SELECT kind, owner, item, value FROM records WHERE (kind, owner) > ('picture', ?1) "
    "ORDER BY kind, owner, item";
constexpr const char* NextRows =
    "SELECT address, type, put_at, bytes FROM pictures WHERE address > ?1 ORDER BY address";

struct Read {
    std::vector<Found> found;
    // Whether the source has nothing after them.
    bool ended = false;
};

// The next pictures of the source after `after`, until they hold a step's bytes, `after` moved on to
// the last one read; nothing when they could not be read. Each is read as a whole once.
std::optional<Read> readNext(kit::SqliteDatabase& database, bool fromRecords, std::string& after) {
    kit::SqliteStatement* statement = database.prepare(fromRecords ? NextRecords : NextRows);
    if (!statement || !statement->bindAll(after)) {
        return std::nullopt;
    }
    Read read;
    std::vector<Found>& found = read.found;
    size_t bytes = 0;
    kit::SqliteStatement::StepResult step = kit::SqliteStatement::StepResult::Done;
    while (bytes < BytesInAStep && (step = statement->step()) == kit::SqliteStatement::StepResult::Row) {
        if (fromRecords && statement->columnText(0) != PictureRecordKind) {
            step = kit::SqliteStatement::StepResult::Done;
            break;
        }
        Found picture;
        picture.address = statement->columnText(fromRecords ? 1 : 0);
        after = picture.address;
        if (fromRecords && !statement->columnText(2).empty()) {
            continue;
        }
        // The record's value, or the row's Base64 bytes.
        constexpr int TextColumn = 3;
        if (!statement->columnIsNull(TextColumn)) {
            picture.text = statement->columnText(TextColumn);
            bytes += picture.text->size();
        }
        if (!fromRecords) {
            picture.type = statement->columnText(1);
            picture.putAt = statement->columnIsNull(2) ? std::nullopt : std::optional(statement->columnInteger(2));
        }
        found.push_back(std::move(picture));
    }
    if (step == kit::SqliteStatement::StepResult::Error) {
        return std::nullopt;
    }
    read.ended = step == kit::SqliteStatement::StepResult::Done;
    statement->reset();
    return read;
}

// Drops the pictures carried over from the source, and the records of pictures dropped among them,
// in one change; the addresses of those dropped meanwhile (a server of the version before let a record
// go since they were read), whose written files go too. The records are found in one pass over their
// range: a search of them compares whole rows, pictures included.
std::optional<std::vector<std::string>> dropCarried(kit::SqliteDatabase& database, bool fromRecords,
                                                    const std::vector<Found>& carried, const std::string& after) {
    nlohmann::json addresses = nlohmann::json::array();
    for (const Found& picture : carried) {
        addresses.push_back(picture.address);
    }
    kit::SqliteTransaction change(database);
    kit::SqliteStatement* drop =
        !change.begun() ? nullptr
        : fromRecords ? database.prepare("DELETE FROM records WHERE kind = 'picture' AND item = '' AND owner > ?1 AND "
                                         "owner <= ?2 AND +owner IN (SELECT value FROM json_each(?3)) RETURNING owner, "
                                         "value IS NULL")
                      : database.prepare("DELETE FROM pictures WHERE address IN (SELECT value FROM json_each(?1)) "
                                         "RETURNING address, 0");
    bool bound = drop && (fromRecords ? drop->bindAll(after, carried.back().address, addresses.dump())
                                      : drop->bindAll(addresses.dump()));
    if (!bound) {
        return std::nullopt;
    }
    std::vector<std::string> droppedMeanwhile;
    kit::SqliteStatement::StepResult step;
    while ((step = drop->step()) == kit::SqliteStatement::StepResult::Row) {
        std::string address = drop->columnText(0);
        bool carriedOver = std::any_of(carried.begin(), carried.end(), [&](const Found& picture) {
            return picture.address == address && picture.picture;
        });
        if (carriedOver && drop->columnInteger(1) != 0) {
            droppedMeanwhile.push_back(std::move(address));
        }
    }
    if (step == kit::SqliteStatement::StepResult::Error || !change.commit()) {
        return std::nullopt;
    }
    return droppedMeanwhile;
}

} // namespace

std::optional<int64_t> PicturesCarriedOver::countIn(kit::SqliteDatabase& database) {
    // One bound only, and the values' types alone: no picture's bytes are read (see NextRecords).
    kit::SqliteStatement* records =
        database.prepare("SELECT kind, item, typeof(value) FROM records WHERE kind >= 'picture' ORDER BY kind");
    std::optional<int64_t> inTable = database.integer("SELECT count(*) FROM pictures");
    if (!records || !inTable) {
        return std::nullopt;
    }
    int64_t count = *inTable;
    kit::SqliteStatement::StepResult step;
    while ((step = records->step()) == kit::SqliteStatement::StepResult::Row &&
           records->columnText(0) == PictureRecordKind) {
        count += records->columnText(1).empty() && records->columnText(2) != "null";
    }
    if (step == kit::SqliteStatement::StepResult::Error) {
        return std::nullopt;
    }
    records->reset();
    return count;
}

PicturesCarriedOver::Step PicturesCarriedOver::step(kit::SqliteDatabase& database, std::recursive_mutex& lock,
                                                    PictureFiles& files, std::string& problem) {
    std::vector<Found> carried;
    bool fromRecords = true;
    std::string after;
    for (;;) {
        if (m_source == Source::None) {
            return Step::Done;
        }
        fromRecords = m_source == Source::Records;
        after = m_after;
        std::optional<Read> read;
        {
            std::lock_guard locked(lock);
            read = readNext(database, fromRecords, m_after);
            if (!read) {
                problem = database.lastError();
                return Step::Failed;
            }
        }
        if (read->ended) {
            m_source = fromRecords ? Source::Table : Source::None;
            m_after.clear();
        }
        // Those that hold no picture's bytes stay where they are: they were never served.
        for (Found& found : read->found) {
            if (found.text) {
                if (fromRecords) {
                    found.picture = pictureOfRecord(*found.text);
                } else if (std::optional<std::string> bytes = kit::base64Decode(*found.text)) {
                    found.picture = KeptPicture{found.type, std::move(*bytes), found.putAt};
                }
                found.text.reset();
                if (!found.picture) {
                    continue;
                }
            }
            carried.push_back(std::move(found));
        }
        if (!carried.empty()) {
            break;
        }
    }
    int64_t bytes = 0;
    for (const Found& picture : carried) {
        // One there already was written by a step cut short, or by another server carrying it over:
        // it is the same picture.
        if (picture.picture && !files.has(picture.address) && !files.put(picture.address, *picture.picture, problem)) {
            return Step::Failed;
        }
        bytes += picture.picture ? int64_t(picture.picture->bytes.size()) : 0;
    }
    std::optional<std::vector<std::string>> droppedMeanwhile;
    {
        std::lock_guard locked(lock);
        droppedMeanwhile = dropCarried(database, fromRecords, carried, after);
        if (!droppedMeanwhile) {
            problem = database.lastError();
            return Step::Failed;
        }
    }
    for (const std::string& address : *droppedMeanwhile) {
        std::string ignored;
        files.remove(address, ignored);
    }
    for (const Found& picture : carried) {
        m_moved += picture.picture ? 1 : 0;
    }
    m_movedBytes += bytes;
    return Step::Moved;
}

} // namespace devserver
