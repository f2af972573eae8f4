#pragma once
// A thin RAII wrapper of SQLite for the app's local database. Every value goes into a statement
// through a binding (never into the SQL text), and no call throws: failures are return values and
// the message is kept for lastError().

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace kit {

class SqliteDatabase;

namespace detail {
template <typename T> inline constexpr bool IsOptional = false;
template <typename T> inline constexpr bool IsOptional<std::optional<T>> = true;
} // namespace detail

// A prepared statement owned by its database's statement cache. Bindings use 1-based indexes,
// column reads 0-based ones (as SQLite does). Column reads are valid after step() gave Row.
class SqliteStatement {
    struct Token {};

public:
    enum class StepResult { Row, Done, Error };

    SqliteStatement(Token, sqlite3_stmt* statement, SqliteDatabase& owner);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool bind(int index, int64_t value);
    bool bind(int index, double value);
    // Bound as TEXT; the bytes are copied, so the view may end before step().
    bool bind(int index, std::string_view value);
    // Any other integer type (int, unsigned, size_t ...) binds as a 64-bit integer. bool does not
    // convert silently: use bindBool.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, int64_t>) bool bind(int index, T value) {
        return bind(index, static_cast<int64_t>(value));
    }
    bool bindNull(int index);
    // Stored as the integer 0 or 1.
    bool bindBool(int index, bool value);
    // Binds the arguments to 1, 2, ... in order: integers, floating values, texts, bool,
    // nullptr and std::optional (nullopt binds NULL). Stops at the first failure.
    template <typename... Args> bool bindAll(const Args&... args) {
        int index = 0;
        return (bindValue(++index, args) && ...);
    }

    // Done and Error also reset the statement (keeping its bindings), so it holds no lock.
    StepResult step();
    // Whether the statement finds a row, reset after; nothing when it fails.
    std::optional<bool> findsRow();

    int64_t columnInteger(int column) const;
    double columnDouble(int column) const;
    // Empty for NULL.
    std::string columnText(int column) const;
    bool columnBool(int column) const;
    bool columnIsNull(int column) const;
    int columnCount() const;
    std::string columnName(int column) const;

    // Back to the start, keeping the bindings.
    bool reset();

private:
    friend class SqliteDatabase;

    template <typename T> bool bindValue(int index, const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return bindBool(index, value);
        } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return bindNull(index);
        } else if constexpr (detail::IsOptional<T>) {
            return value ? bindValue(index, *value) : bindNull(index);
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            return bind(index, static_cast<int64_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            return bind(index, static_cast<double>(value));
        } else {
            return bind(index, std::string_view(value));
        }
    }

    bool check(int code);
    void clearBindings();

    sqlite3_stmt* m_statement;
    SqliteDatabase& m_owner;
};

// One connection to a database file. Statements from prepare() belong to the connection and stay
// valid until close() or its end; asking again for the same SQL hands out the same statement,
// reset and with its bindings cleared.
class SqliteDatabase {
    struct Token {};

public:
    // How long a statement waits for a lock another connection holds before it fails.
    static constexpr std::chrono::milliseconds BusyTimeout{5000};

    enum class Access {
        // Reads and writes, making the journals it needs beside the file.
        ReadWrite,
        // Reads the file and its log as they are, through whatever names they have: nothing is made,
        // written, deleted or locked (a disk with no free inode, files with a second name that no copy
        // could be made of). Every write fails. Only right while nothing else writes the files; a
        // rollback journal left by a crash cannot be played back, and reads then fail.
        ReadOnlyMakingNoFile,
    };
    // Opens or creates the file (its folder must exist; the file is made private to its user, also
    // when it was read-only, so that the connection can write). The file, its log and its rollback
    // journal are first given a name of their own where they have a second one (a home restored from
    // link-based snapshots): each is copied beside itself, private to its user, and the copy takes its
    // name, so that their rows are kept and the other name is never written. nullptr when it cannot
    // be opened (nothing moved when no copy could be made), and when the file's own place is a link,
    // which is never followed; folders on the way to it may be links. `failure`, when given, receives
    // why it could not be opened.
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& path, std::string* failure = nullptr,
                                                Access access = Access::ReadWrite);
    // What open() does first for writing: the file, its log and its rollback journal, each under a name
    // of its own where it has a second one. The error says why a copy could not be made (nothing moved
    // then for that file).
    static std::error_code giveOwnNames(const std::filesystem::path& path);
    // The bytes giveOwnNames() would copy now.
    static uintmax_t bytesToGiveOwnNames(const std::filesystem::path& path);
    // The file and the side files that may hold its rows: the log and the rollback journal.
    static std::array<std::filesystem::path, 3> filesHoldingRows(const std::filesystem::path& file);

    // The files SQLite keeps beside a database, named by these endings: the log, the log's shared
    // index, and the rollback journal (used until the log is switched on, and where it cannot be).
    static constexpr std::array<const char*, 3> SideFileSuffixes{"-wal", "-shm", "-journal"};
    // Those of them that hold rows (committed ones not yet in the file, or what undoes a write cut
    // short): never set aside for having a second name. The log's index is made again from the log.
    static bool sideFileHoldsRows(std::string_view suffix);
    // What stands where SQLite keeps a side file, judged by what is in the place alone (its type, its
    // links, its owner), never by whether opening it happens to work at the moment.
    enum class SideFile {
        // Nothing (SQLite makes it), or a plain file of the user's own, or one SQLite may read and
        // write; what cannot be looked at for good (a folder on the way not searchable) is also
        // left to SQLite, which meets it the same way.
        Usable,
        // A plain file that can be read but has a second name (a hard link): its bytes may be rows,
        // but a write through it would change the other name's file. open() copies the ones that
        // hold rows to a file of their own first.
        SecondName,
        // Anything else: SQLite would follow a link and write into the file it names, wait forever
        // on a pipe, or fail every statement.
        NotItsOwn,
        // The look itself failed for a passing reason (no memory): nothing can be said of the place.
        CannotTell,
    };
    struct SideFileCheck {
        SideFile verdict;
        // Why the place could not be looked at, for CannotTell.
        std::error_code error;
    };
    static SideFileCheck checkSideFile(const std::filesystem::path& sideFile);

    SqliteDatabase(Token, sqlite3* connection);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs SQL that takes no values (schema changes, several statements separated by ";").
    bool execute(std::string_view sql);
    // One statement; nullptr when it does not compile (see lastError()).
    SqliteStatement* prepare(std::string_view sql);

    // Programs that share a file write in turns where each of their connections asks for it: a
    // connection waiting to write holds the turn (a lock on `folder`, the file's own) until SQLite lets
    // it write, so that one that has just written waits behind it for its next write. Without turns, a
    // connection that writes without a pause keeps the file from one that waits, since SQLite's wait
    // looks for the file now and then and finds it taken each time. False when the folder cannot be
    // opened: the connection then writes as SQLite alone lets it.
    bool takeTurnsAt(const std::filesystem::path& folder);
    // How long a statement waits for a lock another connection holds, and a write for its turn;
    // BusyTimeout until set.
    void setBusyTimeout(std::chrono::milliseconds wait);
    std::chrono::milliseconds busyTimeout() const { return m_busyTimeout; }

    // BEGIN EXCLUSIVE, in the connection's turn.
    bool beginTransaction();
    // Runs `writes` in the connection's turn: writes outside a transaction of their own (VACUUM), with
    // what is read to decide them, which no other connection taking turns changes meanwhile (a
    // transaction begun inside is in the same turn). False, noted as a lock failure, when the turn did
    // not come; else what `writes` answers.
    bool inTurn(const std::function<bool()>& writes);
    bool commit();
    bool rollback();
    bool inTransaction() const;

    bool tableExists(const std::string& name);
    // The first column of the first row of SQL that takes no values (a count, a pragma's setting);
    // nothing when it fails or finds no row.
    std::optional<int64_t> integer(std::string_view sql);
    int64_t lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // The message of the most recent failure; empty when nothing has failed.
    std::string lastError() const;
    // SQLite has said the file is not a database or is malformed (garbage header, truncated pages):
    // nothing done on this connection can work until the file is replaced.
    bool isDamaged() const { return m_damaged; }
    // The most recent failure was a lock another connection held past the wait: it says nothing of
    // the file or the disk.
    bool lastFailureWasLock() const { return m_lastFailureWasLock; }
    // Finalizes the statements and closes the connection; every later call fails.
    bool close();

private:
    friend class SqliteStatement;

    // The connection SQLite answered `code` for, set up for use; nullptr (and why in `failure`) when
    // it did not open.
    static std::unique_ptr<SqliteDatabase> finishOpen(sqlite3* connection, int code, std::string* failure);
    static std::unique_ptr<SqliteDatabase> openForReadingAsItIs(const std::filesystem::path& file,
                                                                std::string* failure);
    // Whether a side file that may hold rows is beside the file.
    static bool rowsBeside(const std::filesystem::path& file);
    // Keeps the connection's current message (or `message` when given) as the last error, and
    // whether the failure says the file is damaged.
    void noteError(std::string_view message = {});
    void noteCode(int code);
    bool runPrepared(std::string_view sql);
    // SQLite's busy handler: waits a moment for a lock another connection holds, and answers whether
    // to look again, until the connection's wait is over.
    static int waitForLock(void* database, int triedBefore);
    // Waits for the connection's turn to write for as long as a statement waits for a lock; false,
    // noted as a lock failure, when it did not come. True at once where no turns are taken.
    bool takeTurn();
    void endTurn();

    sqlite3* m_connection;
    // The folder whose lock is the turn; -1 where no turns are taken.
    int m_turnPlace = -1;
    // How many times the turn is taken now, one inside another.
    int m_turnsTaken = 0;
    std::chrono::milliseconds m_busyTimeout = BusyTimeout;
    std::chrono::steady_clock::time_point m_waitingSince;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> m_statements;
    std::string m_lastError;
    bool m_damaged = false;
    bool m_lastFailureWasLock = false;
};

// Begins a transaction on construction and rolls it back on destruction unless commit() succeeded,
// so an early return or a failed step leaves the database as it was.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // False when BEGIN failed; nothing done through this guard is then protected.
    bool begun() const { return m_begun; }
    bool commit();

private:
    SqliteDatabase& m_database;
    bool m_begun = false;
    bool m_finished = false;
};

} // namespace kit
