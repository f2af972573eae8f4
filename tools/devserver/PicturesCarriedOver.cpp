#include "PicturesCarriedOver.h"

#include "PicturesAmongRecords.h"

#include "kit/base/Digest.h"
#include "kit/base/Sqlite.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <utility>

namespace devserver {

namespace {

using Source = PicturesCarriedOver::Source;
using Found = PictureAsKept;

// The bytes of pictures one step reads, about: the file is held for as long as dropping them takes
// (a few milliseconds for these), and each step's end costs the routes' connections their cache of
// the file.
constexpr size_t BytesInAStep = 4 << 20;
// What a picture's file takes beyond its bytes, at most: its lines and the rest of its last block.
constexpr uintmax_t FileBytesBeyondAPicture = 8 << 10;

// How each source is read and dropped from. The reads answer, in order, a picture's address, item,
// type, time and text (a record's value, or the table's Base64 bytes); ?1 is the address after which
// the next are read, or a JSON array of the addresses wanted.
struct SourceStatements {
    std::string next;
    std::string wanted;
    // Where the drop answers no rows: which of the addresses (?1, a JSON array) the file still holds.
    std::string present;
    // Answers, where it answers rows, each address dropped and whether its value was gone already.
    std::string drop;
    bool fromRecords = false;
};

const SourceStatements& statementsOf(Source source) {
    static const std::string inWanted = " IN (SELECT value FROM json_each(?1))";
    // A scan in the order of the table's key, which reads a row's value only where it is a picture's.
    // A picture carried over leaves its row, without a value: a row taken out of the table would have
    // its neighbours, pictures, moved about, which holds the file for tens of milliseconds now and then.
    static const std::string setApart = PicturesSetApart;
    static const std::string itsPictures = std::string(" WHERE ") + ScannedPictures + " AND typeof(value) = 'text'";
    static const SourceStatements setApartStatements{
        "SELECT owner, item, NULL, NULL, value FROM " + setApart + itsPictures + " AND +owner > ?1",
        "SELECT owner, item, NULL, NULL, value FROM " + setApart + itsPictures + " AND +owner" + inWanted,
        "SELECT owner FROM " + setApart + itsPictures + " AND +owner" + inWanted,
        "UPDATE " + setApart + " SET value = NULL" + itsPictures + " AND +owner" + inWanted,
        true,
    };
    // Pictures a server of the first version keeps among the records once they are set apart: few.
    static const SourceStatements recordsStatements{
        "SELECT owner, item, NULL, NULL, value FROM records WHERE kind = 'picture' AND owner > ?1 ORDER BY owner, item",
        "SELECT owner, item, NULL, NULL, value FROM records WHERE kind = 'picture' AND item = '' AND owner" + inWanted,
        "",
        "DELETE FROM records WHERE kind = 'picture' AND item = '' AND owner" + inWanted +
            " RETURNING owner, value IS NULL",
        true,
    };
    static const SourceStatements tableStatements{
        "SELECT address, '', type, put_at, bytes FROM pictures WHERE address > ?1 ORDER BY address",
        "SELECT address, '', type, put_at, bytes FROM pictures WHERE address" + inWanted,
        "",
        "DELETE FROM pictures WHERE address" + inWanted + " RETURNING address, 0",
        false,
    };
    switch (source) {
    case Source::SetApart:
        return setApartStatements;
    case Source::Records:
        return recordsStatements;
    case Source::Table:
    case Source::None:
        break;
    }
    return tableStatements;
}

bool isTheSourcesTableThere(kit::SqliteDatabase& database, Source source) {
    return source != Source::SetApart || database.tableExists(PicturesSetApart);
}

struct Read {
    std::vector<Found> found;
    // Where a reading of the next ones stopped, and whether the source has nothing after it.
    std::string after;
    bool ended = true;
};

// Reads the statement's rows, until they hold a step's bytes where `mostBytes` says so; nothing when
// it failed. A row of the records that is no picture (its item is not empty), or whose value is
// dropped, is passed over, and so is one whose value holds no picture's bytes: it was never served.
std::optional<Read> readRows(kit::SqliteStatement& statement, bool fromRecords, bool stepsBytes) {
    Read read;
    size_t bytes = 0;
    kit::SqliteStatement::StepResult step = kit::SqliteStatement::StepResult::Done;
    read.ended = false;
    while ((!stepsBytes || bytes < BytesInAStep) &&
           (step = statement.step()) == kit::SqliteStatement::StepResult::Row) {
        Found found;
        found.fromRecords = fromRecords;
        found.address = statement.columnText(0);
        read.after = found.address;
        if (!statement.columnText(1).empty()) {
            continue;
        }
        constexpr int TextColumn = 4;
        if (!statement.columnIsNull(TextColumn)) {
            found.text = statement.columnText(TextColumn);
            bytes += found.text->size();
        }
        if (!fromRecords) {
            found.type = statement.columnText(2);
            found.putAt = statement.columnIsNull(3) ? std::nullopt : std::optional(statement.columnInteger(3));
        }
        read.found.push_back(std::move(found));
    }
    if (step == kit::SqliteStatement::StepResult::Error) {
        return std::nullopt;
    }
    read.ended = step == kit::SqliteStatement::StepResult::Done;
    statement.reset();
    // A picture dropped by a server of the first version is a record without a value: it goes with
    // the step. One whose value holds no picture stays where it is.
    std::erase_if(read.found, [&](Found& found) {
        const bool heldText = found.text.has_value();
        found.makeOut();
        return heldText && !found.picture;
    });
    return read;
}

std::string addressesOf(const std::vector<Found>& found) {
    nlohmann::json addresses = nlohmann::json::array();
    for (const Found& picture : found) {
        addresses.push_back(picture.address);
    }
    return addresses.dump();
}

} // namespace

void PictureAsKept::makeOut() {
    if (!text) {
        return;
    }
    if (fromRecords) {
        picture = pictureOfRecord(*text);
    } else if (std::optional<std::string> bytes = kit::base64Decode(*text)) {
        picture = KeptPicture{type, std::move(*bytes), putAt};
    }
    text.reset();
}

PicturesCarriedOver::PicturesCarriedOver(kit::SqliteDatabase& database, PictureFiles& files,
                                         std::function<bool()> stopping)
    : m_database(database), m_files(files), m_stopping(std::move(stopping)) {}

std::optional<int64_t> PicturesCarriedOver::countIn(kit::SqliteDatabase& database) {
    // The values' types alone: no picture's bytes are read.
    std::optional<int64_t> setApart = 0;
    if (database.tableExists(PicturesSetApart)) {
        setApart = database.integer(std::string("SELECT count(*) FROM ") + PicturesSetApart + " WHERE " +
                                    ScannedPictures + " AND typeof(value) = 'text'");
    }
    std::optional<int64_t> amongRecords = database.integer(std::string("SELECT count(*) FROM records WHERE ") +
                                                           PicturesAmongRecords + " AND typeof(value) = 'text'");
    std::optional<int64_t> inTable = database.integer("SELECT count(*) FROM pictures");
    if (!setApart || !amongRecords || !inTable) {
        return std::nullopt;
    }
    return *setApart + *amongRecords + *inTable;
}

bool PicturesCarriedOver::waitsForTheFile() const {
    return m_database.lastFailureWasLock() && !m_stopping();
}

std::optional<PicturesCarriedOver::Batch> PicturesCarriedOver::readNext() {
    while (m_source != Source::None) {
        const SourceStatements& statements = statementsOf(m_source);
        std::optional<Read> read;
        if (isTheSourcesTableThere(m_database, m_source)) {
            kit::SqliteStatement* next = m_database.prepare(statements.next);
            if (!next || !next->bindAll(m_after) || !(read = readRows(*next, statements.fromRecords, true))) {
                return std::nullopt;
            }
        }
        if (!read || (read->found.empty() && read->ended)) {
            // Once the pictures set apart are carried over, what is left of their table goes.
            if (m_source == Source::SetApart && read && !dropSetApartTable()) {
                return std::nullopt;
            }
            m_source = Source(int(m_source) + 1);
            m_after.clear();
            continue;
        }
        m_after = read->after;
        if (!read->found.empty()) {
            return Batch{m_source, std::move(read->found)};
        }
    }
    return Batch{Source::None, {}};
}

std::optional<std::vector<PicturesCarriedOver::Batch>>
PicturesCarriedOver::readWanted(const std::vector<std::string>& wanted) {
    std::vector<Batch> batches;
    const std::string addresses = nlohmann::json(wanted).dump();
    for (Source source : {Source::SetApart, Source::Records, Source::Table}) {
        if (!isTheSourcesTableThere(m_database, source)) {
            continue;
        }
        const SourceStatements& statements = statementsOf(source);
        kit::SqliteStatement* read = m_database.prepare(statements.wanted);
        std::optional<Read> found;
        if (!read || !read->bindAll(addresses) || !(found = readRows(*read, statements.fromRecords, false))) {
            return std::nullopt;
        }
        std::erase_if(found->found, [](const Found& picture) { return !picture.picture; });
        if (!found->found.empty()) {
            batches.push_back({source, std::move(found->found)});
        }
    }
    return batches;
}

std::optional<std::vector<std::string>> PicturesCarriedOver::drop(const std::vector<Batch>& batches,
                                                                  std::vector<std::string>& letGo) {
    kit::SqliteTransaction change(m_database);
    if (!change.begun()) {
        return std::nullopt;
    }
    std::vector<std::string> dropped;
    for (const Batch& batch : batches) {
        const SourceStatements& statements = statementsOf(batch.source);
        if (!isTheSourcesTableThere(m_database, batch.source)) {
            continue;
        }
        const std::string addresses = addressesOf(batch.found);
        kit::SqliteStatement::StepResult step = kit::SqliteStatement::StepResult::Done;
        if (!statements.present.empty()) {
            // Read before the drop, which reads the rows by a scan only where it answers none.
            kit::SqliteStatement* present = m_database.prepare(statements.present);
            if (!present || !present->bindAll(addresses)) {
                return std::nullopt;
            }
            while ((step = present->step()) == kit::SqliteStatement::StepResult::Row) {
                dropped.push_back(present->columnText(0));
            }
        }
        kit::SqliteStatement* drop = m_database.prepare(statements.drop);
        if (step == kit::SqliteStatement::StepResult::Error || !drop || !drop->bindAll(addresses)) {
            return std::nullopt;
        }
        while ((step = drop->step()) == kit::SqliteStatement::StepResult::Row) {
            (drop->columnInteger(1) != 0 ? letGo : dropped).push_back(drop->columnText(0));
        }
        if (step == kit::SqliteStatement::StepResult::Error) {
            return std::nullopt;
        }
    }
    if (!change.commit()) {
        return std::nullopt;
    }
    return dropped;
}

bool PicturesCarriedOver::dropSetApartTable() {
    for (;;) {
        kit::SqliteTransaction change(m_database);
        if (change.begun()) {
            if (!m_database.tableExists(PicturesSetApart)) {
                return true;
            }
            // A record of the kind that holds no picture stays, among the records.
            return m_database.execute(
                       std::string("INSERT OR IGNORE INTO records SELECT kind, owner, item, value FROM ") +
                       PicturesSetApart + " WHERE " + ScannedPictures + " AND value IS NOT NULL") &&
                   m_database.execute(std::string("DROP TABLE ") + PicturesSetApart) && change.commit();
        }
        if (!waitsForTheFile()) {
            return false;
        }
    }
}

PicturesCarriedOver::Step PicturesCarriedOver::step(const std::vector<std::string>& wanted, std::string& problem) {
    std::vector<Batch> batches;
    for (;;) {
        std::optional<std::vector<Batch>> read = std::vector<Batch>{};
        if (!wanted.empty()) {
            read = readWanted(wanted);
        }
        if (read && read->empty()) {
            std::optional<Batch> next = readNext();
            if (next && next->source == Source::None) {
                return Step::Done;
            }
            read = next ? std::optional(std::vector<Batch>{std::move(*next)}) : std::nullopt;
        }
        if (read) {
            batches = std::move(*read);
            break;
        }
        if (!waitsForTheFile()) {
            problem = m_database.lastError();
            return m_stopping() ? Step::Stopped : Step::Failed;
        }
    }

    // One there already was written by a step cut short, or by another server carrying it over: it
    // is the same picture.
    uintmax_t bytesToWrite = 0;
    uintmax_t filesToWrite = 0;
    for (const Batch& batch : batches) {
        for (const Found& found : batch.found) {
            if (found.picture && !m_files.has(found.address)) {
                bytesToWrite += found.picture->bytes.size() + FileBytesBeyondAPicture;
                ++filesToWrite;
            }
        }
    }
    m_room = roomForWrite(m_files.folder(), bytesToWrite, filesToWrite);
    if (!m_room.enough) {
        return Step::NoRoom;
    }
    for (const Batch& batch : batches) {
        for (const Found& found : batch.found) {
            if (found.picture && !m_files.has(found.address) && !m_files.put(found.address, *found.picture, problem)) {
                return Step::Failed;
            }
        }
    }

    std::vector<std::string> letGo;
    std::optional<std::vector<std::string>> dropped;
    while (!(dropped = drop(batches, letGo))) {
        letGo.clear();
        if (!waitsForTheFile()) {
            problem = m_database.lastError();
            return m_stopping() ? Step::Stopped : Step::Failed;
        }
    }
    // A server of the first version let these go since they were read: their files go too.
    for (const std::string& address : letGo) {
        std::string ignored;
        m_files.remove(address, ignored);
    }
    std::set<std::string> droppedHere(dropped->begin(), dropped->end());
    for (const Batch& batch : batches) {
        for (const Found& found : batch.found) {
            if (found.picture && droppedHere.contains(found.address)) {
                ++m_moved;
                m_movedBytes += int64_t(found.picture->bytes.size());
            }
        }
    }
    return Step::Moved;
}

} // namespace devserver
