#include "kit/base/Sqlite.h"
#include "kit/base/Files.h"

#include "ProcessLimits.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace sqlite_test {

using kit::SqliteDatabase;
using kit::SqliteStatement;
using Step = kit::SqliteStatement::StepResult;

namespace {

class Sqlite : public ::testing::Test {
protected:
    void SetUp() override {
        m_database = SqliteDatabase::open(path());
        ASSERT_NE(m_database, nullptr);
        ASSERT_TRUE(m_database->execute("CREATE TABLE goods (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
                                        "price REAL, liked INTEGER, note TEXT)"));
    }

    std::filesystem::path path() const { return m_folder.path() / "Zorva.db"; }

    void reopen() {
        ASSERT_TRUE(m_database->close());
        m_database = SqliteDatabase::open(path());
        ASSERT_NE(m_database, nullptr);
    }

    int64_t rowCount() {
        SqliteStatement* count = m_database->prepare("SELECT COUNT(*) FROM goods");
        EXPECT_NE(count, nullptr);
        EXPECT_EQ(count->step(), Step::Row);
        return count->columnInteger(0);
    }

    std::vector<std::string> titles() {
        std::vector<std::string> result;
        SqliteStatement* select = m_database->prepare("SELECT title FROM goods ORDER BY id");
        EXPECT_NE(select, nullptr);
        while (select != nullptr && select->step() == Step::Row) {
            result.push_back(select->columnText(0));
        }
        return result;
    }

    bool insert(int64_t id, std::string_view title) {
        SqliteStatement* statement = m_database->prepare("INSERT INTO goods (id, title) VALUES (?, ?)");
        return statement != nullptr && statement->bindAll(id, title) && statement->step() == Step::Done;
    }

    testing_support::TempFolder m_folder;
    std::unique_ptr<SqliteDatabase> m_database;
};

} // namespace

TEST_F(Sqlite, BoundValuesComeBackUnchangedAfterReopen) {
    const std::string title = "It's 100% 中文 \"quoted\" '); DROP TABLE goods; --";
    const int64_t bigId = (int64_t{1} << 31) + 5;
    SqliteStatement* insert =
        m_database->prepare("INSERT INTO goods (id, title, price, liked, note) VALUES (?, ?, ?, ?, ?)");
    ASSERT_NE(insert, nullptr);
    ASSERT_TRUE(insert->bindAll(bigId, title, 12.3, true, std::optional<std::string>{}));
    ASSERT_EQ(insert->step(), Step::Done);
    EXPECT_EQ(m_database->lastInsertRowId(), bigId);
    EXPECT_EQ(m_database->changes(), 1);
    reopen();

    SqliteStatement* select = m_database->prepare("SELECT id, title, price, liked, note FROM goods WHERE title = ?");
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->bind(1, title));
    ASSERT_EQ(select->step(), Step::Row);
    EXPECT_EQ(select->columnCount(), 5);
    EXPECT_EQ(select->columnName(1), "title");
    EXPECT_EQ(select->columnInteger(0), bigId);
    EXPECT_EQ(select->columnText(1), title);
    EXPECT_DOUBLE_EQ(select->columnDouble(2), 12.3);
    EXPECT_TRUE(select->columnBool(3));
    EXPECT_TRUE(select->columnIsNull(4));
    EXPECT_EQ(select->columnText(4), "");
    EXPECT_EQ(select->step(), Step::Done);
    EXPECT_TRUE(m_database->tableExists("goods"));
    EXPECT_FALSE(m_database->tableExists("goods' OR '1'='1"));
}

TEST_F(Sqlite, FailuresAreReturnedNotThrown) {
    EXPECT_FALSE(m_database->execute("CREATE TABLE goods (id INTEGER)"));
    EXPECT_NE(m_database->lastError().find("already exists"), std::string::npos) << m_database->lastError();
    EXPECT_EQ(m_database->prepare("SELEC nonsense"), nullptr);
    EXPECT_NE(m_database->lastError().find("syntax"), std::string::npos) << m_database->lastError();
    EXPECT_EQ(m_database->prepare("SELECT 1; SELECT 2"), nullptr);
    EXPECT_EQ(m_database->prepare("  "), nullptr);

    ASSERT_TRUE(insert(1, "first"));
    EXPECT_FALSE(insert(1, "duplicate id"));
    EXPECT_NE(m_database->lastError().find("UNIQUE"), std::string::npos) << m_database->lastError();
    SqliteStatement* missingTitle = m_database->prepare("INSERT INTO goods (id) VALUES (?)");
    ASSERT_TRUE(missingTitle->bindAll(2));
    EXPECT_EQ(missingTitle->step(), Step::Error);
    EXPECT_FALSE(missingTitle->bind(5, int64_t{1})); // no such parameter
    EXPECT_EQ(rowCount(), 1);

    EXPECT_EQ(SqliteDatabase::open(m_folder.path() / "missing-folder" / "x.db"), nullptr);
    ASSERT_TRUE(m_database->close());
    EXPECT_FALSE(m_database->execute("SELECT 1"));
    EXPECT_EQ(m_database->prepare("SELECT 1"), nullptr);
    EXPECT_FALSE(m_database->tableExists("goods"));
}

TEST_F(Sqlite, TransactionGuardRollsBackUnlessCommitted) {
    ASSERT_TRUE(insert(1, "kept"));
    {
        kit::SqliteTransaction transaction(*m_database);
        ASSERT_TRUE(transaction.begun());
        ASSERT_TRUE(m_database->execute("DELETE FROM goods"));
        ASSERT_TRUE(insert(2, "replacement"));
        EXPECT_FALSE(insert(2, "duplicate fails the replacement"));
    }
    EXPECT_FALSE(m_database->inTransaction());
    EXPECT_EQ(titles(), std::vector<std::string>{"kept"});
    {
        kit::SqliteTransaction transaction(*m_database);
        ASSERT_TRUE(insert(3, "committed"));
        EXPECT_TRUE(transaction.commit());
        EXPECT_FALSE(transaction.commit());
    }
    reopen();
    EXPECT_EQ(titles(), (std::vector<std::string>{"kept", "committed"}));

    ASSERT_TRUE(m_database->beginTransaction());
    EXPECT_FALSE(m_database->beginTransaction()); // no nesting
    EXPECT_TRUE(m_database->rollback());
}

TEST_F(Sqlite, StatementCacheHandsOutTheSameStatementResetAndUnbound) {
    ASSERT_TRUE(insert(1, "a"));
    ASSERT_TRUE(insert(2, "b"));
    SqliteStatement* first = m_database->prepare("SELECT title FROM goods WHERE id >= ? ORDER BY id");
    ASSERT_TRUE(first->bind(1, 1));
    ASSERT_EQ(first->step(), Step::Row);
    EXPECT_EQ(first->columnText(0), "a");

    // Handed out again mid-way: it starts over, and the old binding is gone (NULL matches nothing).
    SqliteStatement* again = m_database->prepare("SELECT title FROM goods WHERE id >= ? ORDER BY id");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->step(), Step::Done);
    ASSERT_TRUE(again->bind(1, 2));
    ASSERT_EQ(again->step(), Step::Row);
    EXPECT_EQ(again->columnText(0), "b");
    ASSERT_TRUE(again->reset());
    ASSERT_EQ(again->step(), Step::Row); // reset keeps the binding
    EXPECT_EQ(again->columnText(0), "b");
    EXPECT_NE(m_database->prepare("SELECT title FROM goods"), first);
}

TEST(SqliteFile, DatabaseFileIsPrivate) {
    testing_support::TempFolder folder;
    auto database = SqliteDatabase::open(folder.path() / "private.db");
    ASSERT_NE(database, nullptr);
    auto perms = std::filesystem::status(folder.path() / "private.db").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

namespace {

// The values of the table "kept" in `file`, in order, read on a new connection; empty when it cannot
// be read.
std::string keptAfterReopen(const std::filesystem::path& file) {
    auto reopened = SqliteDatabase::open(file);
    SqliteStatement* read =
        reopened ? reopened->prepare("SELECT group_concat(x) FROM (SELECT x FROM kept ORDER BY x)") : nullptr;
    return read != nullptr && read->step() == Step::Row ? read->columnText(0) : std::string();
}

} // namespace

// Homes are often reached through linked folders (a linked ~/.local/share, /home on another disk):
// the file opens through them and reads back after a reopen. Only a link in the file's own place
// is refused, and what it leads to is left as it was.
TEST(SqliteFile, FoldersOnTheWayMayBeLinksButTheFileItselfMayNot) {
    testing_support::TempFolder folder;
    const std::filesystem::path disk = folder.path() / "other-disk";
    std::filesystem::create_directories(disk / "share" / "app");
    std::filesystem::create_directory_symlink(disk, folder.path() / "home");
    std::filesystem::create_directory_symlink(disk / "share", folder.path() / "linked-share");
    for (const std::filesystem::path& file :
         {folder.path() / "home" / "share" / "app" / "a.db", folder.path() / "linked-share" / "app" / "b.db"}) {
        SCOPED_TRACE(file.string());
        auto database = SqliteDatabase::open(file);
        ASSERT_NE(database, nullptr);
        ASSERT_TRUE(database->execute("CREATE TABLE kept (x INTEGER)"));
        ASSERT_TRUE(database->execute("INSERT INTO kept VALUES (7)"));
        ASSERT_TRUE(database->close());

        EXPECT_EQ(keptAfterReopen(file), "7");
    }

    const std::filesystem::path target = disk / "target.db";
    ASSERT_TRUE(SqliteDatabase::open(target)->execute("CREATE TABLE theirs (x INTEGER)"));
    const auto before = std::filesystem::file_size(target);
    std::filesystem::create_symlink(target, folder.path() / "home" / "link.db");
    EXPECT_EQ(SqliteDatabase::open(folder.path() / "home" / "link.db"), nullptr);
    EXPECT_EQ(std::filesystem::file_size(target), before);
    EXPECT_FALSE(std::filesystem::exists(disk / "target.db-wal"));
}

// Another connection on the same file (another program on the same home) holds the write lock
// for a moment: a write waits for it and is stored, instead of failing at once and losing its row.
TEST_F(Sqlite, AWriteWaitsWhileAnotherConnectionHoldsTheLock) {
    auto other = SqliteDatabase::open(path());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->execute("BEGIN EXCLUSIVE; INSERT INTO goods (id, title) VALUES (1, 'theirs')"));
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->execute("COMMIT");
    });
    bool stored = insert(2, "mine");
    holder.join();
    EXPECT_TRUE(stored) << m_database->lastError();
    EXPECT_EQ(titles(), (std::vector<std::string>{"theirs", "mine"}));
}

// Two programs writing one file in turns: one writes without a pause, each change holding the file
// for a while; the other, waiting for it, writes between two of those changes, rather than waiting
// out its time and losing its row while the first takes the file again and again.
TEST_F(Sqlite, AWriterThatWaitsWritesBetweenTheChangesOfOneThatWritesWithoutAPause) {
    auto busy = SqliteDatabase::open(path());
    ASSERT_NE(busy, nullptr);
    ASSERT_TRUE(busy->takeTurnsAt(m_folder.path()));
    ASSERT_TRUE(m_database->takeTurnsAt(m_folder.path()));
    ASSERT_TRUE(m_database->execute("PRAGMA journal_mode=WAL"));
    std::atomic<bool> stop = false;
    std::atomic<int> changes = 0;
    std::thread writer([&] {
        const std::string note(256 * 1024, 'n');
        for (int64_t id = 1000; !stop; ++id) {
            kit::SqliteTransaction change(*busy);
            SqliteStatement* put = busy->prepare("INSERT INTO goods (id, title, note) VALUES (?, 'theirs', ?)");
            if (change.begun() && put && put->bindAll(id, note) && put->step() == Step::Done && change.commit()) {
                ++changes;
            }
        }
    });
    while (changes < 3) {
        std::this_thread::yield();
    }
    const int before = changes;
    kit::SqliteTransaction change(*m_database);
    bool stored = change.begun() && insert(1, "mine") && change.commit();
    const int meanwhile = changes - before;
    stop = true;
    writer.join();
    EXPECT_TRUE(stored) << m_database->lastError();
    EXPECT_LE(meanwhile, 2) << "it waited for more than the change under way";
    EXPECT_EQ(titles().front(), "mine");
}

namespace {

// Runs `body` on a thread for which file modes bind even when the tests run as root (the rest of the
// test program keeps root's override).
template <class Body> void whereModesBind(Body&& body) {
    std::thread thread([&] {
        testing_support::ModesBind modesBind;
        body();
    });
    thread.join();
}

} // namespace

// A connection in log mode on a new `file` whose table "kept" holds 1, so far only in the log: a
// running app's home as a snapshot takes it. nullptr when it could not be set up.
std::unique_ptr<SqliteDatabase> runningWithARowInItsLog(const std::filesystem::path& file) {
    auto running = SqliteDatabase::open(file);
    bool setUp = running != nullptr && running->execute("PRAGMA journal_mode=WAL; CREATE TABLE kept (x INTEGER); "
                                                        "INSERT INTO kept VALUES (1)");
    return setUp ? std::move(running) : nullptr;
}

// A home restored with read-only modes, taken while the app ran (so with a log of commits not yet
// in the file): the connection opens writable, and a row written then is there after a reopen, with
// the rows of the log.
TEST(SqliteFile, AFileRestoredReadOnlyOpensWritableAndKeepsWhatIsWritten) {
    testing_support::TempFolder folder;
    const std::filesystem::path original = folder.path() / "original.db";
    const std::filesystem::path restored = folder.path() / "restored.db";
    auto running = runningWithARowInItsLog(original);
    ASSERT_NE(running, nullptr);
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::path from = original.string() + suffix;
        std::filesystem::path to = restored.string() + suffix;
        ASSERT_TRUE(std::filesystem::copy_file(from, to));
        std::filesystem::permissions(to, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    }
    running.reset();

    whereModesBind([&] {
        auto database = SqliteDatabase::open(restored);
        ASSERT_NE(database, nullptr);
        EXPECT_TRUE(database->execute("INSERT INTO kept VALUES (2)")) << database->lastError();
        ASSERT_TRUE(database->close());

        EXPECT_EQ(keptAfterReopen(restored), "1,2");
    });
    EXPECT_EQ(std::filesystem::status(restored).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A home restored from link-based snapshots, taken while a connection had a row only in the log: the
// file and its log each have a second name. The connection reads that row, writes a new one, and
// neither reaches the snapshot, whose bytes and modes stay as they were.
TEST(SqliteFile, AFileAndLogWithASecondNameAreCopiedToFilesOfTheirOwnBeforeTheyAreUsed) {
    testing_support::TempFolder folder;
    const std::filesystem::path original = folder.path() / "original.db";
    const std::filesystem::path snapshot = folder.path() / "snapshot.db";
    const std::filesystem::path restored = folder.path() / "restored.db";
    auto running = runningWithARowInItsLog(original);
    ASSERT_NE(running, nullptr);
    std::vector<std::string> kept;
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream from(original.string() + suffix, std::ios::binary);
        kept.emplace_back(std::istreambuf_iterator<char>(from), std::istreambuf_iterator<char>());
        std::ofstream(snapshot.string() + suffix, std::ios::binary) << kept.back();
        std::filesystem::permissions(snapshot.string() + suffix, std::filesystem::perms(0644));
        std::filesystem::create_hard_link(snapshot.string() + suffix, restored.string() + suffix);
    }
    running.reset();
    ASSERT_FALSE(kept[1].empty()) << "the row is only in the log";

    auto database = SqliteDatabase::open(restored);
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(database->execute("INSERT INTO kept VALUES (2)")) << database->lastError();
    ASSERT_TRUE(database->close());

    EXPECT_EQ(keptAfterReopen(restored), "1,2");
    size_t index = 0;
    for (const char* suffix : {"", "-wal"}) {
        const std::filesystem::path other = snapshot.string() + suffix;
        std::ifstream from(other, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(from), std::istreambuf_iterator<char>()), kept[index++])
            << other;
        EXPECT_EQ(std::filesystem::status(other).permissions(), std::filesystem::perms(0644)) << other;
        EXPECT_EQ(std::filesystem::hard_link_count(other), 1u) << other;
    }
}

// A file and its log read as they are, through second names of a running connection's files (a home
// copied through links beside its original, where no copy of its own could be made): the row only in
// the log reads, a write fails, no byte of them changes, no file is made beside them, and no lock is
// taken, so the running connection goes on writing.
TEST(SqliteFile, AFileAndLogReadAsTheyAreGiveTheLogsRowsAndChangeNothing) {
    testing_support::TempFolder folder;
    const std::filesystem::path original = folder.path() / "first" / "Zorva.db";
    const std::filesystem::path linked = folder.path() / "copy" / "Zorva.db";
    std::filesystem::create_directories(original.parent_path());
    auto running = runningWithARowInItsLog(original);
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(running->execute("PRAGMA wal_autocheckpoint=0"));
    testing_support::copyThroughLinks(folder.path() / "first", folder.path() / "copy");
    std::filesystem::remove(linked.string() + "-shm");

    const std::optional<std::string> file = kit::readFile(original);
    const std::optional<std::string> log = kit::readFile(original.string() + "-wal");

    auto asItIs = SqliteDatabase::open(linked, nullptr, SqliteDatabase::Access::ReadOnlyMakingNoFile);
    ASSERT_NE(asItIs, nullptr);
    SqliteStatement* read = asItIs->prepare("SELECT group_concat(x) FROM kept");
    ASSERT_TRUE(read != nullptr && read->step() == Step::Row);
    EXPECT_EQ(read->columnText(0), "1");
    read->reset();
    EXPECT_FALSE(asItIs->execute("INSERT INTO kept VALUES (2)"));
    EXPECT_EQ(kit::readFile(original), file);
    EXPECT_EQ(kit::readFile(original.string() + "-wal"), log);
    EXPECT_TRUE(running->execute("INSERT INTO kept VALUES (3)")) << running->lastError();
    ASSERT_TRUE(asItIs->close());
    EXPECT_EQ(kit::listFolder(linked.parent_path()), (std::vector<std::string>{"Zorva.db", "Zorva.db-wal"}));
    running.reset();
    EXPECT_EQ(keptAfterReopen(original), "1,3");
}

// Only nothing, or the user's own file under its one name, is SQLite's to use beside a database as
// it is; a second name of a file may hold rows but is not written through, since that changes the
// other name's file. Opening the database makes the user's own side files private and leaves every
// other file's mode as it was.
TEST(SqliteFile, ASideFileIsSqlitesOnlyAsTheUsersOwnFileUnderOneName) {
    testing_support::TempFolder folder;
    const std::filesystem::path other = folder.path() / "their-file";
    ASSERT_TRUE(std::filesystem::create_directory(folder.path() / "their-folder"));
    {
        std::ofstream(other) << "theirs";
        std::ofstream(folder.path() / "own") << "";
    }
    std::filesystem::permissions(other, std::filesystem::perms(0644));
    std::filesystem::permissions(folder.path() / "own", std::filesystem::perms::none);
    const std::filesystem::path pipe = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> place;
        SqliteDatabase::SideFile verdict;
    };
    using Verdict = SqliteDatabase::SideFile;
    namespace fs = std::filesystem;
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, Verdict::Usable},
        {"own file, even unreadable", [&](const fs::path& at) { fs::rename(folder.path() / "own", at); },
         Verdict::Usable},
        {"link to a file", [&](const fs::path& at) { fs::create_symlink(other, at); }, Verdict::NotItsOwn},
        {"second name of a file", [&](const fs::path& at) { fs::create_hard_link(other, at); }, Verdict::SecondName},
        {"folder", [&](const fs::path& at) { fs::rename(folder.path() / "their-folder", at); }, Verdict::NotItsOwn},
        {"pipe", [&](const fs::path& at) { fs::rename(pipe, at); }, Verdict::NotItsOwn},
    };
    int number = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const fs::path file = folder.path() / ("db" + std::to_string(++number));
        const fs::path side = file.string() + "-shm";
        item.place(side);
        EXPECT_EQ(SqliteDatabase::checkSideFile(side).verdict, item.verdict);
        // Not in log mode: SQLite itself leaves the "-shm" alone.
        EXPECT_NE(SqliteDatabase::open(file), nullptr);
    }
    EXPECT_EQ(fs::status(other).permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(folder.path() / "db2-shm").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace sqlite_test
