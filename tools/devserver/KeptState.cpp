#include "KeptState.h"

#include "DiskMargin.h"
#include "KeptFile.h"
#include "StateUpkeep.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/Sqlite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

// "ZKST" at the head of the file: a SQLite file of another program is never taken for ours.
constexpr int64_t ApplicationId = 0x5A4B5354;

// The uploaded pictures as version 2 kept them, apart from the records, their bytes in Base64: where
// the records are in memory, this server keeps them so too; in a file, it carries those a server of
// version 2 keeps there over to the pictures' folder (PicturesCarriedOver.h), and makes the table for
// such a server on a file of version 1 or a new one. A row is placed by its row id, found through a
// small index of the addresses, and the time comes before the bytes, so neither a record's search nor
// the clean-up's list of times reads a picture's bytes.
constexpr const char* PicturesSchema = "CREATE TABLE pictures(address TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, "
                                       "put_at INTEGER, bytes TEXT NOT NULL)";

// The version whose pictures were records (PicturesAmongRecords.h).
constexpr int64_t PicturesAmongRecordsVersion = 1;

// The counts of changes (countChangesOf), kept by the database itself: a trigger counts each
// record written or erased of a counted kind, whatever program writes it.
constexpr const char* ChangesSchema = "CREATE TABLE IF NOT EXISTS changes(kind TEXT NOT NULL, owner TEXT NOT NULL, "
                                      "count INTEGER NOT NULL, PRIMARY KEY(kind, owner)) WITHOUT ROWID";

// The text of `text` as an SQL string literal.
std::string sqlText(std::string_view text) {
    std::string literal = "'";
    for (char c : text) {
        literal += c;
        if (c == '\'') {
            literal += c;
        }
    }
    return literal + "'";
}

// The triggers that count the changes of the records of `kind`: an insert or replace (every write
// of the server, of whatever version), an update and a delete.
std::vector<std::string> changeCountingOf(std::string_view kind) {
    std::vector<std::string> triggers;
    for (auto [event, row] : {std::pair{"INSERT", "NEW"}, {"UPDATE", "NEW"}, {"DELETE", "OLD"}}) {
        std::string name = "\"count " + std::string(kind) + " " + event + "\"";
        triggers.push_back("CREATE TRIGGER IF NOT EXISTS " + name + " AFTER " + event + " ON records WHEN " + row +
                           ".kind = " + sqlText(kind) + " BEGIN INSERT INTO changes(kind, owner, count) VALUES (" +
                           row + ".kind, " + row +
                           ".owner, 1) ON CONFLICT(kind, owner) DO UPDATE SET count = count + "
                           "1; END");
    }
    return triggers;
}

// How a file that cannot be read is set aside: "kept.db.damaged-<time>".
constexpr const char* DamagedLabel = "damaged";
constexpr const char* OtherVersionLabel = "other-version";
constexpr int PrepareAttempts = 10;

// A record's value as the file holds it: NULL for an erased one.
std::optional<nlohmann::json> parsedValue(const std::string& text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    return value.is_discarded() ? std::nullopt : std::optional(std::move(value));
}

// "20250314-093005": when a file was set aside, in the machine's time.
std::string stampOfNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::filesystem::path withSuffix(std::filesystem::path path, const std::string& suffix) {
    return path += suffix;
}

// What tells a file of the server's own: whether it has its table yet, and its marks.
struct Mark {
    int64_t tables = 0;
    int64_t application = 0;
    int64_t version = 0;
};

std::optional<Mark> readMark(kit::SqliteDatabase& database) {
    std::optional<int64_t> tables = database.integer("SELECT count(*) FROM sqlite_master");
    std::optional<int64_t> application = database.integer("PRAGMA application_id");
    std::optional<int64_t> version = database.integer("PRAGMA user_version");
    if (!tables || !application || !version) {
        return std::nullopt;
    }
    return Mark{*tables, *application, *version};
}

// A failure of the file: why, and whether it is damaged.
bool failedOn(kit::SqliteDatabase& database, std::string& problem, const char*& fault) {
    problem = database.lastError();
    fault = database.isDamaged() ? DamagedLabel : nullptr;
    return false;
}

// Whether a file with its table is the server's own, of this version or one it moves on from, with
// sound pages.
bool isOwnSoundFile(kit::SqliteDatabase& database, const Mark& mark, std::string& problem, const char*& fault) {
    if (mark.application != ApplicationId || mark.version < PicturesAmongRecordsVersion ||
        mark.version > KeptState::Version) {
        problem = "kept by another version of the server";
        fault = OtherVersionLabel;
        return false;
    }
    // Damage deep in the file shows only where it is read: looked for once, at the start.
    kit::SqliteStatement* check = database.prepare("PRAGMA quick_check");
    if (!check || check->step() != kit::SqliteStatement::StepResult::Row) {
        return failedOn(database, problem, fault);
    }
    std::string verdict = check->columnText(0);
    check->reset();
    if (verdict != "ok") {
        // One line: SQLite lists each damaged page on a line of its own.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        problem = "its pages are damaged: " + verdict;
        fault = DamagedLabel;
        return false;
    }
    return true;
}

// Gives a file whose pictures are records version 2's table for them and its mark, as one change:
// another server opening it meanwhile waits for it and finds it of this version. The pictures are
// served from the records until the upkeep carries them over (PicturesCarriedOver.h).
bool markThisVersion(kit::SqliteDatabase& database, std::string& problem, const char*& fault) {
    kit::SqliteTransaction transaction(database);
    std::optional<Mark> mark;
    if (!transaction.begun() || !(mark = readMark(database))) {
        return failedOn(database, problem, fault);
    }
    if (mark->version == KeptState::Version) {
        return true;
    }
    bool marked = database.execute(PicturesSchema) &&
                  database.execute("PRAGMA user_version = " + std::to_string(KeptState::Version));
    if (!marked || !transaction.commit()) {
        return failedOn(database, problem, fault);
    }
    return true;
}

// Whether the running program may do `what` (R_OK, W_OK ...) with the place as it is: its own
// rights, root's too, never those of the user who started it.
bool may(const std::filesystem::path& place, int what) {
    return ::faccessat(AT_FDCWD, place.c_str(), what, AT_EACCESS) == 0;
}

// The pictures' folder of the records' file.
std::filesystem::path picturesFolderOf(const std::filesystem::path& file) {
    return file.parent_path() / PictureFiles::FolderName;
}

} // namespace

KeptState::KeptState() {
    openInMemory();
}

KeptState::KeptState(const std::filesystem::path& folder) : m_file(folder / FileName) {
    // What the server keeps is the users' accounts, passwords included.
    kit::makePrivateFolder(folder);
    std::string problem;
    const char* fault = nullptr;
    std::optional<std::string> onlyRead;
    bool opened = openOrRead(onlyRead, problem, fault);
    if (!opened && fault) {
        // Only the name in the folder moves: a link is set aside as a link.
        setAside(problem, fault);
        problem.clear();
        opened = openOrRead(onlyRead, problem, fault);
    }
    if (opened && !m_picturesFolder.empty()) {
        m_pictureFiles.emplace(m_picturesFolder);
    }
    if (opened && onlyRead) {
        std::fprintf(stderr,
                     "zorva_devserver: the kept state %s is read but not written (%s): what requests change is "
                     "kept until the server stops\n",
                     m_file.c_str(), onlyRead->c_str());
        m_file.clear();
    } else if (!opened) {
        std::fprintf(stderr,
                     "zorva_devserver: the kept state %s cannot be used (%s): what requests change is kept until "
                     "the server stops\n",
                     m_file.c_str(), problem.c_str());
        m_file.clear();
        openInMemory();
    }
}

KeptState::~KeptState() {
    m_stopUpkeep = true;
    if (m_upkeep.joinable()) {
        m_upkeep.join();
    }
}

void KeptState::startUpkeep() {
    std::lock_guard lock(m_mutex);
    if (m_writesPictureFiles && !m_upkeep.joinable()) {
        // A picture asked for before the thread has begun is wanted first too.
        m_wantedFirst.carryOverRuns(true);
        // At the routes' own priority: a lower one would leave the file held by a step that waits for the
        // processor while the routes wait for the file.
        m_upkeep = std::thread([this] { upkeep(); });
    }
}

void KeptState::upkeep() {
    if (!m_writesPictureFiles) {
        return;
    }
    m_wantedFirst.carryOverRuns(true);
    StateUpkeep upkeep(m_file, *m_pictureFiles,
                       {[this] { return stoppingUpkeep(); }, [this](const std::string& line) { say(line); },
                        [this] {
                            return m_wantedFirst.takeForNextStep();
                        }});
    upkeep.run();
    m_wantedFirst.carryOverRuns(false);
}

void KeptState::openInMemory() {
    m_database = kit::SqliteDatabase::open(":memory:");
    if (m_database) {
        m_database->execute(RecordsSchema);
        m_database->execute(PicturesSchema);
    }
}

bool KeptState::openOrRead(std::optional<std::string>& onlyRead, std::string& problem, const char*& fault) {
    onlyRead = whyOnlyRead();
    if (onlyRead) {
        return readIntoMemory(problem, fault);
    }
    bool busy = false;
    if (openFile(problem, fault, busy)) {
        if (kit::makePrivateFolder(picturesFolderOf(m_file))) {
            m_picturesFolder = picturesFolderOf(m_file);
            m_writesPictureFiles = true;
            return true;
        }
        // As for a file that cannot be written (a full disk, no free inode).
        onlyRead = std::string("its pictures' folder could not be made: ") + std::strerror(errno);
        m_database.reset();
        return readIntoMemory(problem, fault);
    }
    if (fault || busy || !isFileToRead()) {
        return false;
    }
    // Whatever else stopped the writing (a full disk, no free inode) leaves the file to be read: it is
    // no fault of the file's.
    onlyRead = "it could not be opened for writing: " + problem;
    problem.clear();
    return readIntoMemory(problem, fault);
}

bool KeptState::openFile(std::string& problem, const char*& fault, bool& busy) {
    fault = nullptr;
    std::error_code error;
    auto status = std::filesystem::symlink_status(m_file, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        problem = "not a file";
        fault = DamagedLabel;
        return false;
    }
    m_database = kit::SqliteDatabase::open(m_file, &problem);
    if (!m_database) {
        return false;
    }
    // Another server making the file or writing to it holds its lock for moments at a time, and
    // some of the steps are refused at once rather than waiting for it: they are tried again.
    for (int attempt = 1; !prepareFile(problem, fault); ++attempt) {
        busy = m_database->lastFailureWasLock();
        if (fault || !busy || attempt == PrepareAttempts) {
            m_database.reset();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
    }
    return true;
}

bool KeptState::prepareFile(std::string& problem, const char*& fault) {
    kit::SqliteDatabase& database = *m_database;
    if (!setUpConnection(database, m_file.parent_path())) {
        return failedOn(database, problem, fault);
    }
    // Read without a lock: another server writing all the time would keep a write lock from it.
    std::optional<Mark> mark = readMark(database);
    if (!mark) {
        return failedOn(database, problem, fault);
    }
    if (mark->tables == 0) {
        // Two servers starting on a new folder at once make the table once.
        kit::SqliteTransaction transaction(database);
        if (!transaction.begun() || !(mark = readMark(database))) {
            return failedOn(database, problem, fault);
        }
        if (mark->tables == 0) {
            bool made = database.execute(RecordsSchema) && database.execute(PicturesSchema) &&
                        database.execute("PRAGMA application_id = " + std::to_string(ApplicationId)) &&
                        database.execute("PRAGMA user_version = " + std::to_string(Version));
            if (!made || !transaction.commit()) {
                return failedOn(database, problem, fault);
            }
            mark = Mark{1, ApplicationId, Version};
        }
    }
    if (!isOwnSoundFile(database, *mark, problem, fault)) {
        return false;
    }
    if (mark->version != Version && !markThisVersion(database, problem, fault)) {
        return false;
    }
    // Before the first request: from then on no search of the records reads a picture. The change
    // writes the records once more, so it waits for a disk with the room the upkeep leaves free; a
    // file it fails on is read as it is, only more slowly.
    if (roomForWrite(m_file.parent_path(), 0, 0).enough && !setPicturesApart(database, RecordsSchema) &&
        !database.lastFailureWasLock()) {
        say("setting its pictures apart from its records failed (" + database.lastError() +
            "): its records are read as they are, more slowly, and the next start tries again");
    }
    return true;
}

bool KeptState::isFileToRead() const {
    struct stat found {};
    return ::lstat(m_file.c_str(), &found) == 0 && S_ISREG(found.st_mode) && may(m_file, R_OK);
}

std::optional<std::string> KeptState::whyOnlyRead() const {
    struct stat found {};
    if (::lstat(m_file.c_str(), &found) == 0 && S_ISLNK(found.st_mode)) {
        return "it is a link, never written through";
    }
    if (!isFileToRead()) {
        return std::nullopt;
    }
    if (!may(m_file, W_OK)) {
        return "the file may not be written";
    }
    // The log and its index are made beside the file.
    if (!may(m_file.parent_path(), W_OK | X_OK)) {
        return "its folder may not be written";
    }
    std::filesystem::path pictures = picturesFolderOf(m_file);
    if (::lstat(pictures.c_str(), &found) == 0) {
        if (S_ISLNK(found.st_mode)) {
            return "its pictures' folder is a link, never written through";
        }
        if (!S_ISDIR(found.st_mode) || !may(pictures, W_OK | X_OK)) {
            return "its pictures' folder may not be written";
        }
    }
    return std::nullopt;
}

bool KeptState::readIntoMemory(std::string& problem, const char*& fault) {
    fault = nullptr;
    std::error_code error;
    std::filesystem::path source = std::filesystem::canonical(m_file, error);
    if (error || !std::filesystem::is_regular_file(source, error)) {
        bool nowhere = !error || error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
                       error == std::errc::too_many_symbolic_link_levels;
        problem = error ? "it leads to no file (" + error.message() + ")" : "it leads to no file";
        fault = nowhere ? DamagedLabel : nullptr;
        return false;
    }
    std::unique_ptr<kit::SqliteDatabase> file =
        kit::SqliteDatabase::open(source, &problem, kit::SqliteDatabase::Access::ReadOnlyMakingNoFile);
    if (!file) {
        return false;
    }
    m_picturesFolder = picturesFolderOf(source);
    std::optional<Mark> mark = readMark(*file);
    if (!mark) {
        return failedOn(*file, problem, fault);
    }
    openInMemory();
    if (mark->tables == 0) {
        return m_database != nullptr;
    }
    if (!isOwnSoundFile(*file, *mark, problem, fault)) {
        m_database.reset();
        return false;
    }
    // Pictures kept among the records or in the table are served from there.
    bool setApart = file->tableExists(PicturesSetApart);
    if (setApart && !m_database->execute(std::string("CREATE TABLE ") + PicturesSetApart + RecordsColumns)) {
        problem = m_database->lastError();
        m_database.reset();
        return false;
    }
    return copyIntoMemory(*file, "records", problem, fault) &&
           (mark->version != Version || copyIntoMemory(*file, "pictures", problem, fault)) &&
           (!setApart || copyIntoMemory(*file, PicturesSetApart, problem, fault));
}

bool KeptState::copyIntoMemory(kit::SqliteDatabase& file, const std::string& table, std::string& problem,
                               const char*& fault) {
    kit::SqliteStatement* rows = file.prepare("SELECT * FROM " + table);
    std::string places;
    for (int column = 1; rows && column <= rows->columnCount(); ++column) {
        places += (column == 1 ? "?" : ", ?") + std::to_string(column);
    }
    kit::SqliteStatement* copy =
        m_database ? m_database->prepare("INSERT INTO " + table + " VALUES (" + places + ")") : nullptr;
    if (!rows || !copy) {
        m_database.reset();
        return failedOn(file, problem, fault);
    }
    kit::SqliteStatement::StepResult step;
    while ((step = rows->step()) == kit::SqliteStatement::StepResult::Row) {
        bool bound = true;
        for (int column = 0; bound && column < rows->columnCount(); ++column) {
            bound = rows->columnIsNull(column) ? copy->bindNull(column + 1)
                                               : copy->bind(column + 1, std::string_view(rows->columnText(column)));
        }
        if (!bound || copy->step() != kit::SqliteStatement::StepResult::Done) {
            problem = m_database->lastError();
            rows->reset();
            m_database.reset();
            return false;
        }
    }
    if (step == kit::SqliteStatement::StepResult::Error) {
        m_database.reset();
        return failedOn(file, problem, fault);
    }
    return true;
}

void KeptState::setAside(const std::string& why, const char* label) {
    m_database.reset();
    std::string stamp = stampOfNow();
    std::filesystem::path target = withSuffix(m_file, std::string(".") + label + "-" + stamp);
    std::error_code error;
    for (int again = 2; std::filesystem::exists(std::filesystem::symlink_status(target, error)); ++again) {
        target = withSuffix(m_file, std::string(".") + label + "-" + stamp + "-" + std::to_string(again));
    }
    std::filesystem::rename(m_file, target, error);
    if (error) {
        std::fprintf(stderr, "zorva_devserver: the kept state %s is %s (%s) and could not be set aside (%s)\n",
                     m_file.c_str(), label, why.c_str(), error.message().c_str());
        return;
    }
    // The log and the journal belong to the file set aside: a new file must not take their pages.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::filesystem::rename(withSuffix(m_file, suffix), withSuffix(target, suffix), error);
    }
    std::filesystem::remove(withSuffix(m_file, "-shm"), error);
    // So do the pictures its records name: a new file names none of them, and would let them go.
    std::string pictures;
    std::filesystem::path folder = picturesFolderOf(m_file);
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
        std::filesystem::path picturesTarget =
            withSuffix(folder, target.filename().string().substr(m_file.filename().string().size()));
        std::filesystem::rename(folder, picturesTarget, error);
        pictures = error ? " (its pictures could not be set aside beside it: " + error.message() + ")"
                         : " (its pictures as " + picturesTarget.string() + ")";
    }
    std::fprintf(stderr,
                 "zorva_devserver: the kept state %s could not be read (%s): set aside as %s%s, the server "
                 "starts from its fixtures\n",
                 m_file.c_str(), why.c_str(), target.c_str(), pictures.c_str());
}

void KeptState::endSetUp() {
    {
        std::lock_guard lock(m_mutex);
        m_settingUp = false;
        m_pictures.setFixtures(m_fixtures);
    }
    Change change(*this);
    if (change.begun()) {
        m_pictures.dropNoneNames(*this, std::time(nullptr));
        change.commit();
    }
}

void KeptState::noteFailure(const char* doing) {
    noteFailure(doing, m_database ? m_database->lastError() : "not open");
}

void KeptState::noteFailure(const char* doing, const std::string& why) {
    m_changeFailed = true;
    say(std::string(doing) + " failed (" + why + ")");
}

void KeptState::say(const std::string& what) const {
    std::fprintf(stderr, "zorva_devserver: the kept state %s: %s\n", m_file.empty() ? "in memory" : m_file.c_str(),
                 what.c_str());
}

std::optional<std::string> KeptState::keptText(const Key& key) {
    kit::SqliteStatement* statement =
        m_database ? m_database->prepare("SELECT value FROM records WHERE kind = ?1 AND owner = ?2 AND item = ?3")
                   : nullptr;
    if (!statement || !statement->bindAll(std::get<0>(key), std::get<1>(key), std::get<2>(key))) {
        noteFailure("reading a record");
        return std::nullopt;
    }
    switch (statement->step()) {
    case kit::SqliteStatement::StepResult::Row: {
        std::string text = statement->columnText(0);
        statement->reset();
        return text;
    }
    case kit::SqliteStatement::StepResult::Done:
        return std::nullopt;
    case kit::SqliteStatement::StepResult::Error:
        break;
    }
    noteFailure("reading a record");
    return std::nullopt;
}

std::optional<std::optional<nlohmann::json>> KeptState::keptRecord(const Key& key) {
    std::optional<std::string> text = keptText(key);
    if (!text) {
        return std::nullopt;
    }
    std::optional<std::optional<nlohmann::json>> found;
    found.emplace(text->empty() ? std::nullopt : parsedValue(*text));
    return found;
}

void KeptState::write(const Key& key, const std::optional<nlohmann::json>& value) {
    std::optional<std::string> before = keptText(key);
    if (!before) {
        auto fixture = m_fixtures.find(key);
        before = fixture == m_fixtures.end() ? std::string() : fixture->second.dump();
    }
    writeRow(key, value);
    m_pictures.dropLetGo(*this, *before, value ? value->dump() : std::string());
}

void KeptState::writeRow(const Key& key, const std::optional<nlohmann::json>& value) {
    if (inFailedChange()) {
        return;
    }
    kit::SqliteStatement* statement =
        m_database ? m_database->prepare("INSERT OR REPLACE INTO records(kind, owner, item, value) "
                                         "VALUES (?1, ?2, ?3, ?4)")
                   : nullptr;
    std::optional<std::string> text = value ? std::optional(value->dump()) : std::nullopt;
    if (!statement || !statement->bindAll(std::get<0>(key), std::get<1>(key), std::get<2>(key), text) ||
        statement->step() != kit::SqliteStatement::StepResult::Done) {
        noteFailure("writing a record");
    }
}

bool KeptState::anyRecordHolds(const std::string& text) {
    // A picture kept among the records names none: its bytes are never read here.
    static const std::string sql = std::string("SELECT 1 FROM records WHERE NOT (") + PicturesAmongRecords +
                                   ") AND value IS NOT NULL AND instr(value, ?1) > 0 LIMIT 1";
    kit::SqliteStatement* statement = m_database ? m_database->prepare(sql) : nullptr;
    std::optional<bool> found = statement && statement->bindAll(text) ? statement->findsRow() : std::nullopt;
    if (!found) {
        noteFailure("looking for a record holding a text");
        return true;
    }
    return *found;
}

std::optional<std::vector<std::pair<std::string, std::optional<int64_t>>>> KeptState::pictureTimes() {
    kit::SqliteStatement* statement =
        m_database ? m_database->prepare("SELECT address, put_at FROM pictures") : nullptr;
    if (!statement) {
        noteFailure("reading the pictures' times");
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::optional<int64_t>>> pictures;
    kit::SqliteStatement::StepResult step;
    while ((step = statement->step()) == kit::SqliteStatement::StepResult::Row) {
        pictures.emplace_back(statement->columnText(0),
                              statement->columnIsNull(1) ? std::nullopt : std::optional(statement->columnInteger(1)));
    }
    if (step == kit::SqliteStatement::StepResult::Error) {
        noteFailure("reading the pictures' times");
        return std::nullopt;
    }
    if (m_pictureFiles) {
        auto files = m_pictureFiles->list();
        if (!files) {
            noteFailure("listing the pictures' folder");
            return std::nullopt;
        }
        for (auto& file : *files) {
            if (!isDropped(file.first)) {
                pictures.push_back(std::move(file));
            }
        }
    }
    return pictures;
}

bool KeptState::keepsPicture(const std::string& address) {
    if (isDropped(address)) {
        return false;
    }
    if (m_pictureFiles && m_pictureFiles->has(address)) {
        return true;
    }
    static const std::string sql = std::string("SELECT 1 FROM pictures WHERE address = ?1 UNION ALL SELECT 1 FROM "
                                               "records WHERE ") +
                                   PicturesAmongRecords + " AND owner = ?1 AND typeof(value) <> 'null' LIMIT 1";
    static const std::string setApart = std::string("SELECT 1 FROM ") + PicturesSetApart + " WHERE " + ScannedPictures +
                                        " AND +owner = ?1 AND typeof(value) <> 'null' LIMIT 1";
    for (const std::string* lookUp : {&sql, &setApart}) {
        if (lookUp == &setApart && !(m_database && m_database->tableExists(PicturesSetApart))) {
            break;
        }
        kit::SqliteStatement* statement = m_database ? m_database->prepare(*lookUp) : nullptr;
        std::optional<bool> found = statement && statement->bindAll(address) ? statement->findsRow() : std::nullopt;
        if (!found) {
            noteFailure("looking for a picture");
            return false;
        }
        if (*found) {
            return true;
        }
    }
    return false;
}

void KeptState::erasePicture(const std::string& address) {
    if (inFailedChange()) {
        return;
    }
    static const std::string statements[] = {
        "DELETE FROM pictures WHERE address = ?1",
        std::string("DELETE FROM records WHERE ") + PicturesAmongRecords + " AND owner = ?1",
        // Left without a value, as the carry-over leaves one it moved: see PicturesCarriedOver.cpp.
        std::string("UPDATE ") + PicturesSetApart + " SET value = NULL WHERE " + ScannedPictures +
            " AND typeof(value) = 'text' AND +owner = ?1",
    };
    for (const std::string& sql : statements) {
        if (&sql == &statements[2] && !(m_database && m_database->tableExists(PicturesSetApart))) {
            break;
        }
        kit::SqliteStatement* statement = m_database ? m_database->prepare(sql) : nullptr;
        if (!statement || !statement->bindAll(address) || statement->step() != kit::SqliteStatement::StepResult::Done) {
            noteFailure("dropping a picture");
            return;
        }
    }
    if (m_pictureFiles) {
        m_droppedInChange.push_back(address);
    }
    m_wantedFirst.letGo(address);
}

bool KeptState::isDropped(const std::string& address) const {
    return m_hiddenPictures.contains(address) ||
           std::find(m_droppedInChange.begin(), m_droppedInChange.end(), address) != m_droppedInChange.end();
}

void KeptState::afterChange(bool kept) {
    std::vector<std::string> dropped = std::move(m_droppedInChange);
    m_droppedInChange.clear();
    if (!kept || !m_pictureFiles) {
        return;
    }
    for (const std::string& address : dropped) {
        if (!m_writesPictureFiles) {
            m_hiddenPictures.insert(address);
            continue;
        }
        // One that stays is no record's any more: a later start drops it.
        if (std::string problem; !m_pictureFiles->remove(address, problem)) {
            say(problem);
        }
    }
}

void KeptState::putPicture(std::string_view address, const KeptPicture& picture) {
    Change change(*this);
    std::string kept(address);
    std::erase(m_droppedInChange, kept);
    m_hiddenPictures.erase(kept);
    if (m_writesPictureFiles && !inFailedChange()) {
        if (std::string problem; !m_pictureFiles->put(kept, picture, problem)) {
            noteFailure("keeping a picture", problem);
        }
    } else if (!inFailedChange()) {
        kit::SqliteStatement* statement =
            m_database ? m_database->prepare("INSERT OR REPLACE INTO pictures(address, type, put_at, bytes) "
                                             "VALUES (?1, ?2, ?3, ?4)")
                       : nullptr;
        if (!statement || !statement->bindAll(address, picture.type, picture.putAt, kit::base64Encode(picture.bytes)) ||
            statement->step() != kit::SqliteStatement::StepResult::Done) {
            noteFailure("keeping a picture");
        }
    }
    change.commit();
}

std::optional<PictureAsKept> KeptState::pictureInFile(const std::string& address) {
    // In the table of the version before, among the records of the first one, then set apart from them.
    PictureAsKept kept;
    kept.address = address;
    kit::SqliteStatement* inTable =
        m_database ? m_database->prepare("SELECT type, put_at, bytes FROM pictures WHERE address = ?1") : nullptr;
    if (!inTable || !inTable->bindAll(address)) {
        noteFailure("reading a picture");
        return std::nullopt;
    }
    switch (inTable->step()) {
    case kit::SqliteStatement::StepResult::Row:
        kept.type = inTable->columnText(0);
        kept.putAt = inTable->columnIsNull(1) ? std::nullopt : std::optional(inTable->columnInteger(1));
        kept.text = inTable->columnText(2);
        inTable->reset();
        return kept;
    case kit::SqliteStatement::StepResult::Error:
        noteFailure("reading a picture");
        return std::nullopt;
    case kit::SqliteStatement::StepResult::Done:
        break;
    }
    kept.fromRecords = true;
    std::optional<std::string> record = keptText({PictureRecordKind, address, ""});
    if (record && !record->empty()) {
        kept.text = std::move(*record);
        return kept;
    }
    if (inFailedChange() || !m_database->tableExists(PicturesSetApart)) {
        return std::nullopt;
    }
    static const std::string setApart = std::string("SELECT value FROM ") + PicturesSetApart + " WHERE " +
                                        ScannedPictures + " AND +owner = ?1 AND typeof(value) <> 'null' LIMIT 1";
    kit::SqliteStatement* statement = m_database->prepare(setApart);
    kit::SqliteStatement::StepResult step =
        statement && statement->bindAll(address) ? statement->step() : kit::SqliteStatement::StepResult::Error;
    if (step == kit::SqliteStatement::StepResult::Row) {
        kept.text = statement->columnText(0);
        statement->reset();
        return kept;
    }
    // The upkeep of this server or another may have dropped the table meanwhile, its pictures carried
    // over.
    if (step == kit::SqliteStatement::StepResult::Error && m_database->tableExists(PicturesSetApart)) {
        noteFailure("reading a picture");
    }
    return std::nullopt;
}

std::optional<KeptPicture> KeptState::picture(std::string_view address) {
    startWaitingChange();
    std::string wanted(address);
    {
        std::lock_guard lock(m_mutex);
        if (inFailedChange() || isDropped(wanted)) {
            return std::nullopt;
        }
    }
    // Read where it is kept now first, then where earlier versions kept it: the upkeep writes a picture
    // to the folder before it drops it from the file, so one not found in the file is looked for in
    // the folder again, and each is found at every moment. The folder is read, and a picture made out,
    // without holding the records.
    if (m_pictureFiles) {
        if (std::optional<KeptPicture> picture = m_pictureFiles->read(wanted)) {
            return picture;
        }
    }
    if (std::optional<KeptPicture> held = m_wantedFirst.held(wanted)) {
        return held;
    }
    std::optional<PictureAsKept> kept;
    {
        std::lock_guard lock(m_mutex);
        if (inFailedChange()) {
            return std::nullopt;
        }
        kept = pictureInFile(wanted);
    }
    if (kept) {
        kept->makeOut();
        if (kept->picture) {
            m_wantedFirst.readFromTheFile(wanted, *kept->picture);
        }
        return std::move(kept->picture);
    }
    return m_pictureFiles ? m_pictureFiles->read(wanted) : std::nullopt;
}

std::optional<nlohmann::json> KeptState::get(std::string_view kind, std::string_view owner, std::string_view item) {
    startWaitingChange();
    std::lock_guard lock(m_mutex);
    Key key{kind, owner, item};
    if (!m_settingUp && !inFailedChange()) {
        if (auto kept = keptRecord(key)) {
            return *kept;
        }
    }
    auto fixture = m_fixtures.find(key);
    return fixture == m_fixtures.end() ? std::nullopt : std::optional(fixture->second);
}

void KeptState::put(std::string_view kind, std::string_view owner, std::string_view item, const nlohmann::json& value) {
    // The record and the pictures it no longer names change as one.
    Change change(*this);
    Key key{kind, owner, item};
    if (m_settingUp) {
        m_fixtures[key] = value;
    } else if (!inFailedChange()) {
        write(key, value);
    }
    change.commit();
}

void KeptState::erase(std::string_view kind, std::string_view owner, std::string_view item) {
    Change change(*this);
    Key key{kind, owner, item};
    if (m_settingUp) {
        m_fixtures.erase(key);
    } else if (!inFailedChange()) {
        write(key, std::nullopt);
    }
    change.commit();
}

std::vector<KeptState::Record> KeptState::all(std::string_view kind) {
    return merged(kind, std::nullopt);
}

std::vector<KeptState::Record> KeptState::all(std::string_view kind, std::string_view owner) {
    return merged(kind, owner);
}

std::vector<KeptState::Record> KeptState::merged(std::string_view kind, const std::optional<std::string_view>& owner) {
    startWaitingChange();
    std::lock_guard lock(m_mutex);
    std::map<std::pair<std::string, std::string>, nlohmann::json> records;
    for (auto at = m_fixtures.lower_bound(Key{kind, owner.value_or(""), ""});
         at != m_fixtures.end() && std::get<0>(at->first) == kind && (!owner || std::get<1>(at->first) == *owner);
         ++at) {
        records[{std::get<1>(at->first), std::get<2>(at->first)}] = at->second;
    }
    if (!m_settingUp && !inFailedChange()) {
        kit::SqliteStatement* statement =
            m_database ? m_database->prepare("SELECT owner, item, value FROM records WHERE kind = ?1 AND "
                                             "(?2 IS NULL OR owner = ?2)")
                       : nullptr;
        std::optional<std::string> ownerText = owner ? std::optional(std::string(*owner)) : std::nullopt;
        if (!statement || !statement->bindAll(std::string(kind), ownerText)) {
            noteFailure("reading records");
            return {};
        }
        kit::SqliteStatement::StepResult step;
        while ((step = statement->step()) == kit::SqliteStatement::StepResult::Row) {
            std::pair<std::string, std::string> key{statement->columnText(0), statement->columnText(1)};
            std::optional<nlohmann::json> value =
                statement->columnIsNull(2) ? std::nullopt : parsedValue(statement->columnText(2));
            if (value) {
                records[key] = std::move(*value);
            } else {
                records.erase(key);
            }
        }
        if (step == kit::SqliteStatement::StepResult::Error) {
            noteFailure("reading records");
        }
    }
    std::vector<Record> list;
    for (auto& [key, value] : records) {
        list.push_back({key.first, key.second, std::move(value)});
    }
    return list;
}

void KeptState::countChangesOf(std::string_view kind) {
    std::lock_guard lock(m_mutex);
    if (!m_database || kind.find('"') != std::string_view::npos) {
        return;
    }
    // Made once in a file, by whichever server comes first: a file that has them is only read.
    kit::SqliteTransaction transaction(*m_database);
    bool made = transaction.begun() && m_database->execute(ChangesSchema);
    for (const std::string& trigger : changeCountingOf(kind)) {
        made = made && m_database->execute(trigger);
    }
    if (made && transaction.commit()) {
        m_countedKinds.emplace(kind);
    } else {
        say("counting the changes of " + std::string(kind) + " failed (" + m_database->lastError() + ")");
    }
}

std::optional<int64_t> KeptState::changesOf(std::string_view kind, std::string_view owner) {
    startWaitingChange();
    std::lock_guard lock(m_mutex);
    if (!m_countedKinds.contains(kind) || m_settingUp || inFailedChange()) {
        return std::nullopt;
    }
    kit::SqliteStatement* statement = m_database->prepare("SELECT count FROM changes WHERE kind = ?1 AND owner = ?2");
    if (!statement || !statement->bindAll(std::string(kind), std::string(owner))) {
        noteFailure("reading a count of changes");
        return std::nullopt;
    }
    switch (statement->step()) {
    case kit::SqliteStatement::StepResult::Row: {
        int64_t count = statement->columnInteger(0);
        statement->reset();
        return count;
    }
    case kit::SqliteStatement::StepResult::Done:
        return 0;
    case kit::SqliteStatement::StepResult::Error:
        break;
    }
    noteFailure("reading a count of changes");
    return std::nullopt;
}

int64_t KeptState::next(std::string_view sequence, int64_t first) {
    Change change(*this);
    std::optional<nlohmann::json> stored = get("sequence", sequence);
    int64_t number = stored && stored->is_number_integer() ? stored->get<int64_t>() : first;
    put("sequence", sequence, number + 1);
    change.commit();
    return number;
}

namespace {

// The change of this thread that waits for its first use.
thread_local KeptState::Change* t_waitingChange = nullptr;

} // namespace

void KeptState::startWaitingChange() {
    if (t_waitingChange && &t_waitingChange->m_state == this && !t_waitingChange->m_started) {
        t_waitingChange->start();
    }
}

KeptState::Change::Change(KeptState& state, Start start) : m_state(state) {
    if (start == Start::AtFirstUse) {
        m_waiting = true;
        m_outerWaiting = t_waitingChange;
        t_waitingChange = this;
        m_begun = true;
        return;
    }
    m_state.startWaitingChange();
    this->start();
}

void KeptState::Change::start() {
    m_started = true;
    m_lock = std::unique_lock(m_state.m_mutex);
    m_outermost = m_state.m_changeDepth++ == 0;
    if (!m_outermost || m_state.m_settingUp) {
        m_begun = !m_state.m_changeFailed;
        return;
    }
    m_state.m_changeFailed = false;
    m_begun = m_state.m_database && m_state.m_database->beginTransaction();
    if (!m_begun) {
        m_state.noteFailure("beginning a change");
    }
}

KeptState::Change::~Change() {
    if (m_waiting) {
        t_waitingChange = m_outerWaiting;
    }
    if (!m_started) {
        return;
    }
    if (m_outermost && m_begun && !m_finished && !m_state.m_settingUp && m_state.m_database->inTransaction()) {
        m_state.m_database->rollback();
    }
    if (m_outermost && !m_finished) {
        m_state.afterChange(false);
    }
    --m_state.m_changeDepth;
}

bool KeptState::Change::commit() {
    m_finished = true;
    if (!m_started) {
        return true;
    }
    if (!m_begun) {
        if (m_outermost) {
            m_state.afterChange(false);
        }
        return false;
    }
    if (!m_outermost || m_state.m_settingUp) {
        if (m_outermost) {
            m_state.afterChange(!m_state.m_changeFailed);
        }
        return !m_state.m_changeFailed;
    }
    kit::SqliteDatabase& database = *m_state.m_database;
    if (!m_state.m_changeFailed && database.commit()) {
        m_state.afterChange(true);
        return true;
    }
    if (!m_state.m_changeFailed) {
        m_state.noteFailure("keeping a change");
    }
    if (database.inTransaction()) {
        database.rollback();
    }
    m_state.afterChange(false);
    return false;
}

} // namespace devserver
