#include "kit/base/Sqlite.h"

#include "kit/base/Files.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

SqliteStatement::SqliteStatement(Token, sqlite3_stmt* statement, SqliteDatabase& owner)
    : m_statement(statement), m_owner(owner) {}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::check(int code) {
    if (code == SQLITE_OK) {
        return true;
    }
    m_owner.noteError();
    return false;
}

bool SqliteStatement::bind(int index, int64_t value) {
    return check(sqlite3_bind_int64(m_statement, index, static_cast<sqlite3_int64>(value)));
}

bool SqliteStatement::bind(int index, double value) {
    return check(sqlite3_bind_double(m_statement, index, value));
}

bool SqliteStatement::bind(int index, std::string_view value) {
    // A null pointer would bind NULL; an empty text must stay an empty text.
    const char* bytes = value.data() != nullptr ? value.data() : "";
    return check(sqlite3_bind_text64(m_statement, index, bytes, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool SqliteStatement::bindNull(int index) {
    return check(sqlite3_bind_null(m_statement, index));
}

bool SqliteStatement::bindBool(int index, bool value) {
    return bind(index, int64_t{value ? 1 : 0});
}

SqliteStatement::StepResult SqliteStatement::step() {
    int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        return StepResult::Row;
    }
    if (code == SQLITE_DONE) {
        sqlite3_reset(m_statement);
        return StepResult::Done;
    }
    m_owner.noteError();
    sqlite3_reset(m_statement);
    return StepResult::Error;
}

std::optional<bool> SqliteStatement::findsRow() {
    switch (step()) {
    case StepResult::Row:
        reset();
        return true;
    case StepResult::Done:
        return false;
    case StepResult::Error:
        break;
    }
    return std::nullopt;
}

int64_t SqliteStatement::columnInteger(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::columnDouble(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::string SqliteStatement::columnText(int column) const {
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (text == nullptr) {
        return {};
    }
    int size = sqlite3_column_bytes(m_statement, column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

bool SqliteStatement::columnBool(int column) const {
    return columnInteger(column) != 0;
}

bool SqliteStatement::columnIsNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_statement);
}

std::string SqliteStatement::columnName(int column) const {
    const char* name = sqlite3_column_name(m_statement, column);
    return name != nullptr ? name : "";
}

bool SqliteStatement::reset() {
    return check(sqlite3_reset(m_statement));
}

void SqliteStatement::clearBindings() {
    sqlite3_clear_bindings(m_statement);
}

namespace {

// SQLite's no-follow refuses a link anywhere on the path, the folders above the file included, and
// homes are often reached through linked folders (a linked ~/.local/share, /home on another disk).
// Only the file's own place must not be a link: the folders are resolved once, at the open, so
// that the no-follow is left with the file's name alone. A folder that cannot be resolved is left
// as it is, and the open fails as it would have.
std::filesystem::path withFoldersResolved(const std::filesystem::path& path) {
    if (path.empty() || path == ":memory:" || !path.has_filename()) {
        return path;
    }
    std::error_code error;
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    return error ? path : resolved / path.filename();
}

// A plain file of the running user's own, with no other name: making it private touches no other
// file and no one else's.
bool isOwnPlainFile(const struct stat& found) {
    return S_ISREG(found.st_mode) && found.st_nlink == 1 && found.st_uid == ::geteuid();
}

// The file and the journals SQLite keeps beside it, where they are the user's own plain files,
// readable and writable by their owner alone. A link is never followed, and a file with a second
// name is left as it is: its mode is the other name's too.
void makePrivateToItsOwner(const std::filesystem::path& file) {
    if (file.empty() || file == ":memory:") {
        return;
    }
    constexpr mode_t Private = S_IRUSR | S_IWUSR;
    auto makePrivate = [](const std::filesystem::path& place) {
        struct stat found {};
        if (::lstat(place.c_str(), &found) != 0 || !isOwnPlainFile(found) || (found.st_mode & 07777) == Private) {
            return;
        }
        std::error_code error;
        std::filesystem::permissions(place, std::filesystem::perms(Private),
                                     std::filesystem::perm_options::replace | std::filesystem::perm_options::nofollow,
                                     error);
    };
    makePrivate(file);
    for (const char* suffix : SqliteDatabase::SideFileSuffixes) {
        std::filesystem::path place = file;
        makePrivate(place += suffix);
    }
}

// A file system of SQLite's that opens the database, its log and its journal for reading alone, deletes
// none of them and takes no lock on them: with it SQLite reads a file and its log as they are and
// cannot change a byte or the locks of whatever else shares their names. Temporary files (a large
// sort) are made as usual: they have no other name.
constexpr const char* ReadingFileSystem = "kit-reading";

int openForReading(sqlite3_vfs* self, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* underlying = static_cast<sqlite3_vfs*>(self->pAppData);
    constexpr int Named = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;
    if ((flags & Named) != 0) {
        flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE);
        flags |= SQLITE_OPEN_READONLY;
    }
    return underlying->xOpen(underlying, name, file, flags, outFlags);
}

int deleteNothing(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}

// Registered once, on the system's file system that takes no locks.
bool registerReadingFileSystem() {
    static const bool registered = [] {
        sqlite3_vfs* underlying = sqlite3_vfs_find("unix-none");
        if (underlying == nullptr) {
            return false;
        }
        static sqlite3_vfs reading = *underlying;
        reading.zName = ReadingFileSystem;
        reading.pAppData = underlying;
        reading.xOpen = openForReading;
        reading.xDelete = deleteNothing;
        reading.pNext = nullptr;
        return sqlite3_vfs_register(&reading, 0) == SQLITE_OK;
    }();
    return registered;
}

// The file as a URI that opens it as it is: read only, no lock, no journal looked for or made.
std::string unchangingFileUri(const std::filesystem::path& file) {
    constexpr const char* Hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char byte : file.string()) {
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                     byte == '/' || byte == '.' || byte == '-' || byte == '_' || byte == '~';
        if (plain) {
            uri += static_cast<char>(byte);
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
}

} // namespace

bool SqliteDatabase::sideFileHoldsRows(std::string_view suffix) {
    return suffix == "-wal" || suffix == "-journal";
}

std::array<std::filesystem::path, 3> SqliteDatabase::filesHoldingRows(const std::filesystem::path& file) {
    std::filesystem::path log = file;
    std::filesystem::path journal = file;
    return {file, log += "-wal", journal += "-journal"};
}

std::error_code SqliteDatabase::giveOwnNames(const std::filesystem::path& path) {
    for (const std::filesystem::path& place : filesHoldingRows(withFoldersResolved(path))) {
        if (std::error_code error = giveOwnName(place)) {
            return error;
        }
    }
    return {};
}

uintmax_t SqliteDatabase::bytesToGiveOwnNames(const std::filesystem::path& path) {
    uintmax_t bytes = 0;
    for (const std::filesystem::path& place : filesHoldingRows(withFoldersResolved(path))) {
        struct stat found {};
        if (::lstat(place.c_str(), &found) == 0 && S_ISREG(found.st_mode) && found.st_nlink > 1) {
            bytes += uintmax_t(found.st_size);
        }
    }
    return bytes;
}

bool SqliteDatabase::rowsBeside(const std::filesystem::path& file) {
    const auto places = filesHoldingRows(file);
    return std::any_of(places.begin() + 1, places.end(), [](const std::filesystem::path& place) {
        struct stat found {};
        return ::lstat(place.c_str(), &found) == 0;
    });
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& path, std::string* failure,
                                                     Access access) {
    sqlite3* connection = nullptr;
    std::filesystem::path file = withFoldersResolved(path);
    if (access == Access::ReadOnlyMakingNoFile) {
        return openForReadingAsItIs(file, failure);
    }
    // Before the open, which would write through a second name into the other name's file.
    if (std::error_code error = giveOwnNames(file)) {
        if (failure != nullptr) {
            *failure =
                "a file of it with a second name could not be copied to a file of its own (" + error.message() + ")";
        }
        return nullptr;
    }
    // Before the open: SQLite opens a file it may not write read-only, and every write of the
    // session would then fail (a home restored with read-only modes).
    makePrivateToItsOwner(file);
    // A link in the file's place is never followed into a file elsewhere: it does not open.
    int code = sqlite3_open_v2(file.c_str(), &connection,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::unique_ptr<SqliteDatabase> opened = finishOpen(connection, code, failure);
    // A file SQLite has just made takes its mode from the umask; the journals beside it take the
    // file's.
    if (opened) {
        makePrivateToItsOwner(file);
    }
    return opened;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openForReadingAsItIs(const std::filesystem::path& file,
                                                                     std::string* failure) {
    if (!registerReadingFileSystem()) {
        if (failure != nullptr) {
            *failure = "no file system of SQLite's reads without locks";
        }
        return nullptr;
    }
    sqlite3* connection = nullptr;
    constexpr int Flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW;
    if (!rowsBeside(file)) {
        // Nothing beside it to read: the file is all there is, and SQLite need not look for a log.
        int code = sqlite3_open_v2(unchangingFileUri(file).c_str(), &connection, Flags, ReadingFileSystem);
        return finishOpen(connection, code, failure);
    }
    int code = sqlite3_open_v2(file.c_str(), &connection, Flags & ~SQLITE_OPEN_URI, ReadingFileSystem);
    std::unique_ptr<SqliteDatabase> opened = finishOpen(connection, code, failure);
    // Before the first read: a connection that keeps the file to itself reads the log through an
    // index in its own memory, and never looks for the log's shared index ("-shm").
    if (opened && !opened->execute("PRAGMA locking_mode=EXCLUSIVE")) {
        if (failure != nullptr) {
            *failure = opened->lastError();
        }
        return nullptr;
    }
    return opened;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::finishOpen(sqlite3* connection, int code, std::string* failure) {
    if (code != SQLITE_OK) {
        if (failure != nullptr) {
            int systemError = connection != nullptr ? sqlite3_system_errno(connection) : 0;
            *failure = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
            if (systemError != 0) {
                *failure += " (" + std::error_code(systemError, std::system_category()).message() + ")";
            }
        }
        sqlite3_close(connection);
        return nullptr;
    }
    sqlite3_extended_result_codes(connection, 1);
    // Another connection's write (another program on the same file, a checkpoint) holds the lock
    // for moments: a statement waits for it instead of failing at once and losing its row.
    auto database = std::make_unique<SqliteDatabase>(Token{}, connection);
    sqlite3_busy_handler(connection, &SqliteDatabase::waitForLock, database.get());
    return database;
}

int SqliteDatabase::waitForLock(void* database, int triedBefore) {
    auto& waiting = *static_cast<SqliteDatabase*>(database);
    const auto now = std::chrono::steady_clock::now();
    if (triedBefore == 0) {
        waiting.m_waitingSince = now;
    }
    if (now - waiting.m_waitingSince >= waiting.m_busyTimeout) {
        return 0;
    }
    // Looked for often: a lock held for a few milliseconds is had soon after it is let go, where
    // SQLite's own wait sleeps longer and longer, up to a tenth of a second between looks.
    constexpr auto MostBetweenLooks = std::chrono::microseconds(1000);
    std::this_thread::sleep_for(std::min(MostBetweenLooks, std::chrono::microseconds(50 << std::min(triedBefore, 5))));
    return 1;
}

SqliteDatabase::SideFileCheck SqliteDatabase::checkSideFile(const std::filesystem::path& sideFile) {
    // Only looked at, never opened: opening a device or a pipe may itself do something, and an open
    // can fail for reasons that pass (too many open files) and say nothing of the file.
    struct stat found {};
    if (::lstat(sideFile.c_str(), &found) != 0) {
        int error = errno;
        // Nothing there; or a place SQLite cannot reach either, where nothing could be set aside.
        if (error == ENOENT || error == ENOTDIR || error == EACCES || error == ELOOP || error == ENAMETOOLONG) {
            return {SideFile::Usable, {}};
        }
        return {SideFile::CannotTell, std::error_code(error, std::system_category())};
    }
    if (!S_ISREG(found.st_mode)) {
        return {SideFile::NotItsOwn, {}};
    }
    // Copied before use, for which reading it is enough.
    if (found.st_nlink != 1) {
        if (::faccessat(AT_FDCWD, sideFile.c_str(), R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0) {
            return {SideFile::SecondName, {}};
        }
        int error = errno;
        if (error == EACCES || error == EPERM) {
            return {SideFile::NotItsOwn, {}};
        }
        return {SideFile::CannotTell, std::error_code(error, std::system_category())};
    }
    // The user's own file is made writable by open() where it is not.
    if (found.st_uid == ::geteuid()) {
        return {SideFile::Usable, {}};
    }
    if (::faccessat(AT_FDCWD, sideFile.c_str(), R_OK | W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0) {
        return {SideFile::Usable, {}};
    }
    int error = errno;
    if (error == EACCES || error == EPERM) {
        return {SideFile::NotItsOwn, {}};
    }
    if (error == EROFS) {
        return {SideFile::Usable, {}};
    }
    return {SideFile::CannotTell, std::error_code(error, std::system_category())};
}

SqliteDatabase::SqliteDatabase(Token, sqlite3* connection) : m_connection(connection) {}

SqliteDatabase::~SqliteDatabase() {
    close();
}

void SqliteDatabase::noteCode(int code) {
    int primary = code & 0xff;
    m_lastFailureWasLock = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        m_damaged = true;
    }
}

void SqliteDatabase::noteError(std::string_view message) {
    if (m_connection != nullptr) {
        noteCode(sqlite3_errcode(m_connection));
    }
    if (!message.empty()) {
        m_lastError = message;
    } else if (m_connection != nullptr) {
        m_lastError = sqlite3_errmsg(m_connection);
    } else {
        m_lastFailureWasLock = false;
        m_lastError = "the database is closed";
    }
}

bool SqliteDatabase::execute(std::string_view sql) {
    if (m_connection == nullptr) {
        noteError();
        return false;
    }
    char* message = nullptr;
    int code = sqlite3_exec(m_connection, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        noteCode(code);
        noteError(message != nullptr ? message : sqlite3_errstr(code));
    }
    sqlite3_free(message);
    return code == SQLITE_OK;
}

SqliteStatement* SqliteDatabase::prepare(std::string_view sql) {
    if (m_connection == nullptr) {
        noteError();
        return nullptr;
    }
    std::string key(sql);
    if (auto found = m_statements.find(key); found != m_statements.end()) {
        SqliteStatement& statement = *found->second;
        sqlite3_reset(statement.m_statement);
        statement.clearBindings();
        return &statement;
    }
    sqlite3_stmt* handle = nullptr;
    const char* tail = nullptr;
    int code = sqlite3_prepare_v2(m_connection, key.c_str(), static_cast<int>(key.size()) + 1, &handle, &tail);
    if (code != SQLITE_OK) {
        noteError();
        sqlite3_finalize(handle);
        return nullptr;
    }
    if (handle == nullptr) {
        noteError("no statement in the SQL text");
        return nullptr;
    }
    // A second statement after the first would be silently ignored by step().
    for (; tail != nullptr && *tail != '\0'; ++tail) {
        if (*tail != ' ' && *tail != '\n' && *tail != '\t' && *tail != '\r' && *tail != ';') {
            noteError("more than one statement in the SQL text");
            sqlite3_finalize(handle);
            return nullptr;
        }
    }
    auto statement = std::make_unique<SqliteStatement>(SqliteStatement::Token{}, handle, *this);
    SqliteStatement* result = statement.get();
    m_statements.emplace(std::move(key), std::move(statement));
    return result;
}

bool SqliteDatabase::runPrepared(std::string_view sql) {
    SqliteStatement* statement = prepare(sql);
    return statement != nullptr && statement->step() == SqliteStatement::StepResult::Done;
}

bool SqliteDatabase::takeTurnsAt(const std::filesystem::path& folder) {
    if (m_turnPlace >= 0) {
        ::close(m_turnPlace);
    }
    // A descriptor of its own: the lock belongs to it, so two connections of one program take turns
    // as two programs do.
    m_turnPlace = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_turnPlace >= 0;
}

void SqliteDatabase::setBusyTimeout(std::chrono::milliseconds wait) {
    m_busyTimeout = wait;
}

bool SqliteDatabase::takeTurn() {
    if (m_turnPlace < 0) {
        return true;
    }
    if (m_turnsTaken > 0) {
        ++m_turnsTaken;
        return true;
    }
    // Another connection holds the turn only while it waits for SQLite's lock, or writes outside a
    // transaction: looked for often, it is taken soon after it is given.
    constexpr auto Look = std::chrono::milliseconds(1);
    const auto giveUpAt = std::chrono::steady_clock::now() + m_busyTimeout;
    while (::flock(m_turnPlace, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without such locks: SQLite's own wait is all there is.
            return true;
        }
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            m_lastError = "database is locked (another connection waited for it all the while)";
            m_lastFailureWasLock = true;
            return false;
        }
        std::this_thread::sleep_for(Look);
    }
    m_turnsTaken = 1;
    return true;
}

void SqliteDatabase::endTurn() {
    if (m_turnsTaken > 0 && --m_turnsTaken == 0) {
        ::flock(m_turnPlace, LOCK_UN);
    }
}

// Prepared once and kept: operations that each make their own transaction would otherwise spend
// as long compiling these as running them. The turn is given back once the write lock is had: the
// next connection waiting then holds it, and this one waits behind that one for its next write.
bool SqliteDatabase::beginTransaction() {
    if (!takeTurn()) {
        return false;
    }
    bool begun = runPrepared("BEGIN EXCLUSIVE");
    endTurn();
    return begun;
}

bool SqliteDatabase::inTurn(const std::function<bool()>& writes) {
    if (!takeTurn()) {
        return false;
    }
    bool done = writes();
    endTurn();
    return done;
}

bool SqliteDatabase::commit() {
    return runPrepared("COMMIT");
}

bool SqliteDatabase::rollback() {
    return runPrepared("ROLLBACK");
}

bool SqliteDatabase::inTransaction() const {
    return m_connection != nullptr && sqlite3_get_autocommit(m_connection) == 0;
}

bool SqliteDatabase::tableExists(const std::string& name) {
    SqliteStatement* statement = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (statement == nullptr || !statement->bind(1, name)) {
        return false;
    }
    bool found = statement->step() == SqliteStatement::StepResult::Row;
    statement->reset();
    return found;
}

std::optional<int64_t> SqliteDatabase::integer(std::string_view sql) {
    SqliteStatement* statement = prepare(sql);
    if (statement == nullptr || statement->step() != SqliteStatement::StepResult::Row) {
        return std::nullopt;
    }
    int64_t value = statement->columnInteger(0);
    statement->reset();
    return value;
}

int64_t SqliteDatabase::lastInsertRowId() const {
    return m_connection != nullptr ? sqlite3_last_insert_rowid(m_connection) : 0;
}

int SqliteDatabase::changes() const {
    return m_connection != nullptr ? sqlite3_changes(m_connection) : 0;
}

std::string SqliteDatabase::lastError() const {
    return m_lastError;
}

bool SqliteDatabase::close() {
    if (m_connection == nullptr) {
        return true;
    }
    m_statements.clear();
    if (m_turnPlace >= 0) {
        ::close(m_turnPlace);
        m_turnPlace = -1;
        m_turnsTaken = 0;
    }
    if (sqlite3_close(m_connection) != SQLITE_OK) {
        noteError();
        return false;
    }
    m_connection = nullptr;
    return true;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : m_database(database) {
    m_begun = m_database.beginTransaction();
}

SqliteTransaction::~SqliteTransaction() {
    // A failed statement may already have made SQLite roll back; then there is nothing to undo.
    if (m_begun && !m_finished && m_database.inTransaction()) {
        m_database.rollback();
    }
}

bool SqliteTransaction::commit() {
    if (!m_begun || m_finished) {
        return false;
    }
    m_finished = m_database.commit();
    return m_finished;
}

} // namespace kit
