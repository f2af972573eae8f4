#include "KeptState.h"

#include "kit/base/Files.h"
#include "kit/base/Sqlite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <thread>

namespace devserver {

namespace {

// "ZKST" at the head of the file: a SQLite file of another program is never taken for ours.
constexpr int64_t ApplicationId = 0x5A4B5354;

constexpr const char* Schema = "CREATE TABLE records(kind TEXT NOT NULL, owner TEXT NOT NULL, item TEXT NOT NULL, "
                               "value TEXT, PRIMARY KEY(kind, owner, item)) WITHOUT ROWID";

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

} // namespace

KeptState::KeptState() {
    openInMemory();
}

KeptState::KeptState(const std::filesystem::path& folder) : m_file(folder / FileName) {
    // What the server keeps is the users' accounts, passwords included.
    kit::makePrivateFolder(folder);
    std::string problem;
    const char* fault = nullptr;
    if (!openFile(problem, fault) && fault) {
        setAside(problem, fault);
        problem.clear();
        openFile(problem, fault);
    }
    if (!m_database) {
        std::fprintf(stderr,
                     "zorva_devserver: the kept state %s cannot be used (%s): what requests change is kept until "
                     "the server stops\n",
                     m_file.c_str(), problem.c_str());
        m_file.clear();
        openInMemory();
    }
}

KeptState::~KeptState() = default;

void KeptState::openInMemory() {
    m_database = kit::SqliteDatabase::open(":memory:");
    if (m_database) {
        m_database->execute(Schema);
    }
}

bool KeptState::openFile(std::string& problem, const char*& fault) {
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
        if (fault || !m_database->lastFailureWasLock() || attempt == PrepareAttempts) {
            m_database.reset();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
    }
    return true;
}

bool KeptState::prepareFile(std::string& problem, const char*& fault) {
    kit::SqliteDatabase& database = *m_database;
    auto failed = [&] {
        problem = database.lastError();
        fault = database.isDamaged() ? DamagedLabel : nullptr;
        return false;
    };
    // The log lets one server read while another writes, and a kill never leaves half a change.
    if (!database.execute("PRAGMA journal_mode=WAL")) {
        return failed();
    }
    auto integer = [&](const char* sql) -> std::optional<int64_t> {
        kit::SqliteStatement* statement = database.prepare(sql);
        if (!statement || statement->step() != kit::SqliteStatement::StepResult::Row) {
            return std::nullopt;
        }
        int64_t value = statement->columnInteger(0);
        statement->reset();
        return value;
    };
    struct Mark {
        int64_t tables = 0;
        int64_t application = 0;
        int64_t version = 0;
    };
    auto readMark = [&]() -> std::optional<Mark> {
        std::optional<int64_t> tables = integer("SELECT count(*) FROM sqlite_master");
        std::optional<int64_t> application = integer("PRAGMA application_id");
        std::optional<int64_t> version = integer("PRAGMA user_version");
        if (!tables || !application || !version) {
            return std::nullopt;
        }
        return Mark{*tables, *application, *version};
    };
    // Read without a lock: another server writing all the time would keep a write lock from it.
    std::optional<Mark> mark = readMark();
    if (!mark) {
        return failed();
    }
    if (mark->tables == 0) {
        // Two servers starting on a new folder at once make the table once.
        kit::SqliteTransaction transaction(database);
        if (!transaction.begun() || !(mark = readMark())) {
            return failed();
        }
        if (mark->tables == 0) {
            bool made = database.execute(Schema) &&
                        database.execute("PRAGMA application_id = " + std::to_string(ApplicationId)) &&
                        database.execute("PRAGMA user_version = " + std::to_string(Version));
            if (!made || !transaction.commit()) {
                return failed();
            }
            mark = Mark{1, ApplicationId, Version};
        }
    }
    if (mark->application != ApplicationId || mark->version != Version) {
        problem = "kept by another version of the server";
        fault = OtherVersionLabel;
        return false;
    }
    // Damage deep in the file shows only where it is read: looked for once, at the start.
    kit::SqliteStatement* check = database.prepare("PRAGMA quick_check");
    if (!check || check->step() != kit::SqliteStatement::StepResult::Row) {
        return failed();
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
    std::fprintf(stderr,
                 "zorva_devserver: the kept state %s could not be read (%s): set aside as %s, the server "
                 "starts from its fixtures\n",
                 m_file.c_str(), why.c_str(), target.c_str());
}

void KeptState::endSetUp() {
    std::lock_guard lock(m_mutex);
    m_settingUp = false;
}

void KeptState::noteFailure(const char* doing) {
    m_changeFailed = true;
    std::fprintf(stderr, "zorva_devserver: the kept state %s: %s failed (%s)\n",
                 m_file.empty() ? "in memory" : m_file.c_str(), doing,
                 m_database ? m_database->lastError().c_str() : "not open");
}

std::optional<std::optional<nlohmann::json>> KeptState::keptRecord(const Key& key) {
    kit::SqliteStatement* statement =
        m_database ? m_database->prepare("SELECT value FROM records WHERE kind = ?1 AND owner = ?2 AND item = ?3")
                   : nullptr;
    if (!statement || !statement->bindAll(std::get<0>(key), std::get<1>(key), std::get<2>(key))) {
        noteFailure("reading a record");
        return std::nullopt;
    }
    switch (statement->step()) {
    case kit::SqliteStatement::StepResult::Row: {
        std::optional<std::optional<nlohmann::json>> found;
        found.emplace(statement->columnIsNull(0) ? std::nullopt : parsedValue(statement->columnText(0)));
        statement->reset();
        return found;
    }
    case kit::SqliteStatement::StepResult::Done:
        return std::nullopt;
    case kit::SqliteStatement::StepResult::Error:
        break;
    }
    noteFailure("reading a record");
    return std::nullopt;
}

void KeptState::write(const Key& key, const std::optional<nlohmann::json>& value) {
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
    startWaitingChange();
    std::lock_guard lock(m_mutex);
    Key key{kind, owner, item};
    if (m_settingUp) {
        m_fixtures[key] = value;
    } else if (!inFailedChange()) {
        write(key, value);
    }
}

void KeptState::erase(std::string_view kind, std::string_view owner, std::string_view item) {
    startWaitingChange();
    std::lock_guard lock(m_mutex);
    Key key{kind, owner, item};
    if (m_settingUp) {
        m_fixtures.erase(key);
    } else if (!inFailedChange()) {
        write(key, std::nullopt);
    }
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
    --m_state.m_changeDepth;
}

bool KeptState::Change::commit() {
    m_finished = true;
    if (!m_started) {
        return true;
    }
    if (!m_begun) {
        return false;
    }
    if (!m_outermost || m_state.m_settingUp) {
        return !m_state.m_changeFailed;
    }
    kit::SqliteDatabase& database = *m_state.m_database;
    if (!m_state.m_changeFailed && database.commit()) {
        return true;
    }
    if (!m_state.m_changeFailed) {
        m_state.noteFailure("keeping a change");
    }
    if (database.inTransaction()) {
        database.rollback();
    }
    return false;
}

} // namespace devserver
