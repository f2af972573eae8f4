#include "MMDBManager.h"
#include "ArticleModel.h"
#include "FileOpens.h"
#include "GoodsModel.h"
#include "PVModel.h"
#include "ProcessLimits.h"
#include "RealShopModel.h"
#include "ShopModel.h"
#include "SmallFileSystem.h"
#include "TestApp.h"

#include "kit/base/Dates.h"
#include "kit/base/Files.h"
#include "kit/base/Settings.h"
#include "kit/base/Sqlite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>

#include <sys/stat.h>
#include <unistd.h>

namespace mmdb_manager_test {

namespace {

using testing_support::TestApp;

// Titles that would have changed a statement built as text.
const std::string TrickyTitle = "O'Neill's \"5%off\" 秋冬加厚羽绒服 100%鸭绒'; DROP TABLE ShopTable; --";
constexpr int64_t BigID = (int64_t{1} << 31) + 12345; // above what a 32-bit id holds

std::filesystem::path dataBaseFile(const TestApp& app) {
    return app.home() / "home" / "Documents" / "Zorva.db";
}

// Whether anything is at the path, a link that leads nowhere included.
bool somethingIsAt(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The store's own file, opened beside the app to look at what it holds.
class DataBaseLook {
public:
    explicit DataBaseLook(const std::filesystem::path& file) : m_dataBase(kit::SqliteDatabase::open(file)) {}
    int64_t count(const std::string& table) {
        kit::SqliteStatement* statement = m_dataBase->prepare("SELECT count(*) FROM " + table);
        if (!statement || statement->step() != kit::SqliteStatement::StepResult::Row) {
            return -1;
        }
        int64_t rows = statement->columnInteger(0);
        statement->reset();
        return rows;
    }
    std::string schemaOf(const std::string& table) {
        kit::SqliteStatement* statement = m_dataBase->prepare("SELECT sql FROM sqlite_master WHERE name = ?");
        statement->bindAll(table);
        std::string sql;
        if (statement->step() == kit::SqliteStatement::StepResult::Row) {
            sql = statement->columnText(0);
        }
        statement->reset();
        return sql;
    }
    kit::SqliteDatabase& dataBase() { return *m_dataBase; }

private:
    std::unique_ptr<kit::SqliteDatabase> m_dataBase;
};

std::shared_ptr<GoodsModel> goodsItem(int64_t id, const std::string& title) {
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = id;
    goods->title = title;
    return goods;
}

class MMDBManagerTest : public ::testing::Test {
protected:
    MMDBManagerTest() { MMDBManager::sharedManager()->createProductDataBase(); }
    std::shared_ptr<MMDBManager> manager() { return MMDBManager::sharedManager(); }
    void relaunch() {
        app.relaunch();
        manager()->createProductDataBase();
    }
    // With goods 1 disliked in a file that something else then replaced: from the next launch on,
    // a new file takes the rows and keeps them over a relaunch, without the old one's.
    void expectANewFileTakesTheRows() {
        relaunch();
        manager()->insertOneDislikeOfGoods(goodsItem(2, "x"), "r");
        relaunch();
        EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(2, "")));
        EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(1, ""))) << "a new file";
        manager()->closeDataBase();
    }

    TestApp app;
};

TEST_F(MMDBManagerTest, FreshHomeHasTheFifteenTablesWithTheirColumnsAlsoAfterRelaunch) {
    const std::map<std::string, std::string> columns = {
        {"HotWords", "keywordID INTEGER PRIMARY KEY, followNum INTEGER, name TEXT"},
        {"ShopTable", "shopID INTEGER PRIMARY KEY, shopName TEXT, shopIntro TEXT, bigLogo TEXT, tinyLogo TEXT, "
                      "validNum INTEGER, frequency INTEGER, isFollowed INTEGER, first_image TEXT, first_intro TEXT, "
                      "latestGoodsId INTEGER"},
        {"PromTable", "promID INTEGER, promTime INTEGER, isSet INTEGER"},
        {"SearchKwTable", "kID INTEGER PRIMARY KEY AUTOINCREMENT, ctime INTEGER, keyWord TEXT"},
        {"kArticleTable", "articleID TEXT, title TEXT, commentNum"},
        {"kReadArticleTable", "articleID TEXT, title TEXT"},
        {"kArtCommemntNUMTable",
         "articleID TEXT PRIMARY KEY, artTitle TEXT, artCommemntNUM INTEGER, artUdpTime INTEGER"},
        {"kDislikeGoodsTable", "goodsID TEXT, goodsTitle TEXT, reson TEXT"},
        {"StatPVTable", "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, pvCnt INTEGER, lastTime  INTEGER"},
        {"StatPosTable",
         "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, posID TEXT, posCnt INTEGER, lastTime INTEGER"},
        {"StatCachePVTable", "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, pvCnt INTEGER, lastTime  INTEGER"},
        {"StatCachePosTable",
         "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, posID TEXT, posCnt INTEGER, lastTime INTEGER"},
        {"kShopAttributeTable", "shopID INTEGER, shopName TEXT, loginUrl TEXT, backMoney TEXT, goodsPay TEXT, "
                                "supPostagePrice INTEGER, tryCenterUrl TEXT"},
        {"GoodsNoticeTable", "goodsID INTEGER PRIMARY KEY, fireTime INTEGER, endTime INTEGER, price INTEGER, "
                             "markPrice INTEGER, goodsTitle TEXT, goodsImage TEXT, goodsShopLogo TEXT, goodsShopName "
                             "TEXT, goodsShopActivitiy TEXT, goodsNewUrl TEXT"},
        {"TagTable", "tagID INTEGER PRIMARY KEY, tagName TEXT, tagDesc TEXT, saleCnt INTEGER, tagImage TEXT, "
                     "cellTemplate INTEGER, tagType INTEGER"},
    };
    ASSERT_EQ(MMDBManager::tableNames().size(), 15u);
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch == 0 ? "fresh home" : "after relaunch");
        EXPECT_EQ(app.context().settings().stringForKey("DBFilePath"), dataBaseFile(app).string());
        DataBaseLook look(dataBaseFile(app));
        for (const std::string& table : MMDBManager::tableNames()) {
            EXPECT_EQ(look.schemaOf(table), "CREATE TABLE " + table + " (" + columns.at(table) + ")");
            EXPECT_EQ(look.count(table), 0) << table;
        }
        relaunch();
    }
}

TEST_F(MMDBManagerTest, RelaunchKeepsRowsAndCreatesOnlyAMissingTable) {
    manager()->insertOneDislikeOfGoods(goodsItem(BigID, TrickyTitle), "不感兴趣");
    {
        DataBaseLook look(dataBaseFile(app));
        ASSERT_TRUE(look.dataBase().execute("DROP TABLE TagTable"));
    }
    relaunch();
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(BigID, "")));
    DataBaseLook look(dataBaseFile(app));
    EXPECT_EQ(look.count("TagTable"), 0);
    EXPECT_EQ(look.count("kDislikeGoodsTable"), 1);
}

TEST_F(MMDBManagerTest, VersionChangeResetLeavesEveryTableEmpty) {
    manager()->insertOneDislikeOfGoods(goodsItem(1, "a"), "r");
    manager()->insertOneNoticeOfGoods(goodsItem(2, "b"));
    auto pv = std::make_shared<PVModel>();
    pv->pvID = "C00";
    pv->pvCnt = 1;
    manager()->insertOnePVModel(pv);

    // What start-up does when the stored version differs from the app's.
    EXPECT_EQ(manager()->createDataBasePath(), dataBaseFile(app).string());
    manager()->removeDataBase();
    for (const char* file : {"Zorva.db", "Zorva.db-wal", "Zorva.db-shm"}) {
        EXPECT_FALSE(kit::fileExists(dataBaseFile(app).parent_path() / file)) << file;
    }
    manager()->createProductDataBase();

    DataBaseLook look(dataBaseFile(app));
    for (const std::string& table : MMDBManager::tableNames()) {
        EXPECT_EQ(look.count(table), 0) << table;
    }
}

// The reset deletes the database's own files only: a folder in its log's place is set aside with
// what it holds.
TEST_F(MMDBManagerTest, VersionChangeResetSetsAsideAFolderInTheLogsPlace) {
    manager()->closeDataBase();
    const std::string log = dataBaseFile(app).string() + "-wal";
    ASSERT_TRUE(kit::writeFileAtomically(log + "/notes.txt", "mine"));

    manager()->removeDataBase();
    manager()->createProductDataBase();

    EXPECT_EQ(kit::readFile(log + ".damaged/notes.txt"), "mine");
    manager()->insertOneDislikeOfGoods(goodsItem(1, "a"), "r");
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(1, "")));
}

TEST_F(MMDBManagerTest, ConnectionClosedInTheBackgroundOpensAgainForTheNextOperation) {
    manager()->insertOneDislikeOfGoods(goodsItem(7, "a"), "r");
    EXPECT_TRUE(manager()->closeDataBase());
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(7, "")));
    manager()->insertOneDislikeOfGoods(goodsItem(8, "b"), "r");
    // Each operation has committed: another connection sees its rows at once.
    EXPECT_EQ(DataBaseLook(dataBaseFile(app)).count("kDislikeGoodsTable"), 2);
}

// Files SQLite reports as damaged: a header that is not a database's, and a database cut short
// after its first page (the tables are listed, their pages are gone).
std::map<std::string, std::string> damagedFiles(const std::filesystem::path& goodFile) {
    std::string good = kit::readFile(goodFile).value_or("");
    std::string garbage;
    for (int i = 0; i < 300; ++i) {
        garbage += "not a database at all ";
    }
    return {{"garbage header", garbage}, {"truncated", good.substr(0, 4096 + 1000)}};
}

// Each damaged file is kept for inspection: a later one never deletes an earlier one.
TEST_F(MMDBManagerTest, DamagedFileIsSetAsideAndReplacedAtStartUp) {
    for (int i = 0; i < 30; ++i) {
        manager()->insertOneDislikeOfGoods(goodsItem(i, std::string(200, 'x')), "r");
    }
    manager()->closeDataBase();
    ASSERT_GT(kit::readFile(dataBaseFile(app))->size(), 8192u);
    std::map<std::string, std::string> setAside;
    for (const auto& [name, bytes] : damagedFiles(dataBaseFile(app))) {
        SCOPED_TRACE(name);
        manager()->closeDataBase();
        ASSERT_TRUE(kit::writeFileAtomically(dataBaseFile(app), bytes));
        relaunch();

        setAside[setAside.empty() ? ".damaged" : ".damaged.2"] = bytes;
        for (const auto& [suffix, kept] : setAside) {
            EXPECT_EQ(kit::readFile(dataBaseFile(app).string() + suffix), kept) << suffix;
        }
        DataBaseLook look(dataBaseFile(app));
        for (const std::string& table : MMDBManager::tableNames()) {
            EXPECT_EQ(look.count(table), 0) << table;
        }
        manager()->insertOneDislikeOfGoods(goodsItem(BigID, "a"), "r");
        EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(BigID, "")));
    }
}

TEST_F(MMDBManagerTest, FileDamagedWhileTheAppRunsIsReplacedByTheNextOperation) {
    manager()->insertOneDislikeOfGoods(goodsItem(1, "a"), "r");
    manager()->closeDataBase();
    ASSERT_TRUE(kit::writeFileAtomically(dataBaseFile(app), std::string(5000, '\x7f')));

    manager()->insertOneDislikeOfGoods(goodsItem(2, "b"), "r");
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(2, "")));
    EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(1, "")));
    EXPECT_TRUE(kit::fileExists(dataBaseFile(app).string() + ".damaged"));
    EXPECT_EQ(DataBaseLook(dataBaseFile(app)).count("TagTable"), 0) << "every table is made again";
}

TEST_F(MMDBManagerTest, UnusableStoredPathMakesANewEmptyFileInDocuments) {
    for (std::string stored : {"", "/nowhere/Zorva.db"}) {
        kit::removePath(dataBaseFile(app));
        app.context().settings().setString("DBFilePath", stored);
        // Without tables every operation fails (the store says so on stderr) and changes nothing.
        EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(1, "")));
        EXPECT_EQ(manager()->getNumberOfTable(), 0);
        EXPECT_TRUE(kit::fileExists(dataBaseFile(app)));
        EXPECT_EQ(app.context().settings().stringForKey("DBFilePath"), dataBaseFile(app).string());
        manager()->createProductDataBase();
        manager()->insertOneDislikeOfGoods(goodsItem(1, "x"), "r");
        EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(1, "")));
    }
}

// A stored path that leads out of Documents (another program's database, a copied home's old
// file, a way out through "..") is left exactly as it was, and the app's own file is used.
TEST_F(MMDBManagerTest, StoredPathOutsideDocumentsIsNeverOpenedRepairedOrSetAside) {
    const std::filesystem::path elsewhere = app.home() / "other-program";
    const std::filesystem::path throughParent = dataBaseFile(app).parent_path() / ".." / "Library" / "their.db";
    struct Planted {
        std::filesystem::path path;
        bool sound;
    };
    for (const Planted& planted : {Planted{elsewhere / "their.db", true}, Planted{elsewhere / "broken.db", false},
                                   Planted{throughParent, true}}) {
        SCOPED_TRACE(planted.path.string());
        kit::removePath(planted.path);
        ASSERT_TRUE(std::filesystem::create_directories(planted.path.parent_path()) ||
                    std::filesystem::is_directory(planted.path.parent_path()));
        if (planted.sound) {
            DataBaseLook(planted.path).dataBase().execute("CREATE TABLE TheirTable (x INTEGER)");
        } else {
            ASSERT_TRUE(kit::writeFileAtomically(planted.path, std::string(5000, '\x7f')));
        }
        std::filesystem::permissions(planted.path, std::filesystem::perms(0644));
        const std::optional<std::string> before = kit::readFile(planted.path);

        app.context().settings().setString("DBFilePath", planted.path.string());
        relaunch();
        manager()->insertOneDislikeOfGoods(goodsItem(7, "x"), "r");
        EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(7, "")));
        manager()->closeDataBase();

        EXPECT_EQ(kit::readFile(planted.path), before) << "not a byte of the planted file changes";
        EXPECT_EQ(std::filesystem::status(planted.path).permissions(), std::filesystem::perms(0644));
        EXPECT_FALSE(kit::fileExists(planted.path.string() + ".damaged"));
        EXPECT_FALSE(kit::fileExists(planted.path.string() + "-wal"));
        EXPECT_EQ(DataBaseLook(dataBaseFile(app)).count("kDislikeGoodsTable"), 1) << "the app's own file is used";
        manager()->eraseTable("kDislikeGoodsTable");
    }
}

// Documents/Zorva.db replaced by a link to a file elsewhere (another program's database, or a name
// where none exists yet): the link is set aside like a damaged file and the app's rows go into a
// new file of its own, found again after a relaunch.
TEST_F(MMDBManagerTest, DataBaseFileThatIsALinkIsSetAsideAndWhatItLeadsToIsUntouched) {
    const std::filesystem::path elsewhere = app.home() / "other-program";
    struct Target {
        std::string name;
        bool exists;
    };
    for (const Target& target : {Target{"their.db", true}, Target{"not-yet.db", false}}) {
        SCOPED_TRACE(target.name);
        const std::filesystem::path foreign = elsewhere / target.name;
        ASSERT_TRUE(std::filesystem::create_directories(elsewhere) || std::filesystem::is_directory(elsewhere));
        if (target.exists) {
            DataBaseLook(foreign).dataBase().execute("CREATE TABLE TheirTable (x INTEGER)");
            std::filesystem::permissions(foreign, std::filesystem::perms(0644));
        }
        const std::optional<std::string> before = kit::readFile(foreign);
        manager()->insertOneDislikeOfGoods(goodsItem(1, "before the link"), "r");
        manager()->closeDataBase();
        kit::removePath(dataBaseFile(app));
        std::filesystem::create_symlink(foreign, dataBaseFile(app));

        expectANewFileTakesTheRows();

        EXPECT_TRUE(kit::readFile(foreign) == before) << "not a byte of the linked file changes";
        if (target.exists) {
            EXPECT_EQ(std::filesystem::status(foreign).permissions(), std::filesystem::perms(0644));
        }
        EXPECT_FALSE(kit::fileExists(foreign.string() + "-wal"));
        EXPECT_FALSE(std::filesystem::is_symlink(dataBaseFile(app)));
        EXPECT_EQ(std::filesystem::read_symlink(dataBaseFile(app).string() + ".damaged"), foreign) << "set aside";
        EXPECT_EQ(app.context().settings().stringForKey("DBFilePath"), dataBaseFile(app).string());
        kit::removePath(dataBaseFile(app).string() + ".damaged");
    }
}

// A folder or a pipe in Zorva.db's place would never hold a row: it is set aside as a link is (what
// a folder holds kept, also when a pipe is set aside after it), and a new file takes the rows, found
// again after a relaunch.
TEST_F(MMDBManagerTest, FolderOrPipeInTheFilesPlaceIsSetAsideAndANewFileKeepsTheRows) {
    struct Occupant {
        std::string name;
        std::filesystem::file_type type;
    };
    std::string aside = ".damaged";
    for (const Occupant& occupant : {Occupant{"folder", std::filesystem::file_type::directory},
                                     Occupant{"pipe", std::filesystem::file_type::fifo}}) {
        SCOPED_TRACE(occupant.name);
        const std::string file = dataBaseFile(app).string();
        manager()->insertOneDislikeOfGoods(goodsItem(1, "before"), "r");
        manager()->closeDataBase();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            kit::removePath(file + suffix);
        }
        if (occupant.type == std::filesystem::file_type::directory) {
            ASSERT_TRUE(std::filesystem::create_directory(file));
            ASSERT_TRUE(kit::writeFileAtomically(file + "/notes.txt", "mine"));
        } else {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }

        expectANewFileTakesTheRows();

        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        EXPECT_EQ(std::filesystem::symlink_status(file + aside).type(), occupant.type) << "set aside";
        EXPECT_EQ(kit::readFile(file + ".damaged/notes.txt"), "mine");
        EXPECT_EQ(app.context().settings().stringForKey("DBFilePath"), file);
        aside = ".damaged.2";
    }
}

// What can stand where SQLite keeps a side file of Zorva.db, other than the file it made itself.
enum class SideOccupant { LinkToForeignFile, LinkToNothing, SecondNameOfForeignFile, Folder, Pipe };
const std::map<SideOccupant, std::string> SideOccupantNames = {
    {SideOccupant::LinkToForeignFile, "a link to a file"},
    {SideOccupant::LinkToNothing, "a link to nothing"},
    {SideOccupant::SecondNameOfForeignFile, "a second name of another file (a hard link)"},
    {SideOccupant::Folder, "a folder"},
    {SideOccupant::Pipe, "a pipe"}};

// A file beside Zorva.db (its log, its shared index, its rollback journal) replaced by something SQLite
// cannot use as it is: a link it would write through into another program's file (or create one
// through), a second name of another program's file, a folder, a pipe. Before the store opens, the
// occupant is set aside as it is, never followed or deleted; a second name in the place of the log or
// the journal, which may hold rows, is copied to a file of its own instead. Either way the other file
// is untouched and the store goes on with its rows, launch after launch. A fault of the shared index
// alone costs not even the rows that are only in the log: the app ended without closing the file.
TEST_F(MMDBManagerTest, SideFileSqliteCannotUseIsSetAsideAndTheStoreKeepsItsRows) {
    const std::filesystem::path elsewhere = app.home() / "other-program";
    const std::filesystem::path foreign = elsewhere / "their.db";
    const std::filesystem::path nothing = elsewhere / "not-yet";
    ASSERT_TRUE(std::filesystem::create_directories(elsewhere));
    ASSERT_TRUE(DataBaseLook(foreign).dataBase().execute("CREATE TABLE TheirTable (x INTEGER); INSERT INTO "
                                                         "TheirTable VALUES (1)"));
    std::filesystem::permissions(foreign, std::filesystem::perms(0644));
    const std::optional<std::string> foreignBytes = kit::readFile(foreign);
    const std::string file = dataBaseFile(app).string();
    int64_t id = 0;
    for (const std::string suffix : {"-shm", "-wal", "-journal"}) {
        for (const auto& [occupant, occupantName] : SideOccupantNames) {
            SCOPED_TRACE(suffix + " is " + occupantName);
            const std::string side = file + suffix;
            manager()->insertOneDislikeOfGoods(goodsItem(++id, "kept"), "r");
            const std::optional<std::string> unclosedFile = kit::readFile(file);
            const std::optional<std::string> unclosedLog = kit::readFile(file + "-wal");
            manager()->closeDataBase();
            if (suffix == "-shm") {
                ASSERT_TRUE(unclosedLog && !unclosedLog->empty()) << "the row is only in the log";
                ASSERT_TRUE(kit::writeFileAtomically(file, *unclosedFile));
                ASSERT_TRUE(kit::writeFileAtomically(file + "-wal", *unclosedLog));
            }
            ASSERT_FALSE(somethingIsAt(side));
            switch (occupant) {
            case SideOccupant::LinkToForeignFile:
                std::filesystem::create_symlink(foreign, side);
                break;
            case SideOccupant::LinkToNothing:
                std::filesystem::create_symlink(nothing, side);
                break;
            case SideOccupant::SecondNameOfForeignFile:
                std::filesystem::create_hard_link(foreign, side);
                break;
            case SideOccupant::Folder:
                ASSERT_TRUE(kit::writeFileAtomically(side + "/notes.txt", "mine"));
                break;
            case SideOccupant::Pipe:
                ASSERT_EQ(::mkfifo(side.c_str(), 0600), 0);
                break;
            }
            const std::filesystem::file_status placed = std::filesystem::symlink_status(side);

            relaunch();
            EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(id, "")));
            manager()->insertOneDislikeOfGoods(goodsItem(id + 1000, "after"), "r");
            relaunch();
            EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(id, "")));
            EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(id + 1000, "")));
            manager()->closeDataBase();

            EXPECT_EQ(kit::readFile(foreign), foreignBytes) << "not a byte of the linked file changes";
            EXPECT_EQ(std::filesystem::status(foreign).permissions(), std::filesystem::perms(0644));
            EXPECT_FALSE(somethingIsAt(nothing.string())) << "nothing is made through the link";
            const std::string aside = side + ".damaged";
            if (occupant == SideOccupant::SecondNameOfForeignFile && suffix != "-shm") {
                EXPECT_FALSE(somethingIsAt(aside)) << "copied, not set aside";
                EXPECT_EQ(std::filesystem::hard_link_count(foreign), 1u) << "the other name is its own again";
            } else {
                EXPECT_EQ(std::filesystem::symlink_status(aside).type(), placed.type()) << "set aside";
            }
            if (occupant == SideOccupant::LinkToForeignFile) {
                std::error_code error;
                EXPECT_EQ(std::filesystem::read_symlink(aside, error), foreign);
            } else if (occupant == SideOccupant::SecondNameOfForeignFile && suffix == "-shm") {
                EXPECT_TRUE(std::filesystem::equivalent(aside, foreign)) << "only the name moved";
            } else if (occupant == SideOccupant::Folder) {
                EXPECT_EQ(kit::readFile(aside + "/notes.txt"), "mine");
            }
            EXPECT_FALSE(somethingIsAt(file + ".damaged")) << "the database stays where it is";
            // Each occupant on its own: what one that failed left behind does not stand in the next one's way.
            kit::removePath(aside);
            kit::removePath(side);
        }
    }
}

// A home restored from link-based snapshots (cp -al, backup tools that link the files that did not
// change) taken while the app ran, with rows 1 and 2 committed and only in the log: its files have a
// second name in the snapshot. Each is copied to a file of its own before the store uses it, so the
// rows list, a later row too after a relaunch, and the snapshot keeps its bytes and modes.
TEST_F(MMDBManagerTest, AHomeRestoredThroughLinksListsEveryCommittedRowAndWritesNothingIntoTheSnapshot) {
    const std::string file = dataBaseFile(app).string();
    const std::vector<std::string> suffixes = {"", "-wal", "-shm"};
    manager()->insertOneDislikeOfGoods(goodsItem(1, "a"), "r");
    manager()->insertOneDislikeOfGoods(goodsItem(2, "b"), "r");
    std::map<std::string, std::string> running;
    for (const std::string& suffix : suffixes) {
        running[suffix] = kit::readFile(file + suffix).value_or("");
    }
    manager()->closeDataBase();
    ASSERT_FALSE(running["-wal"].empty()) << "the rows are only in the log";
    ASSERT_EQ(DataBaseLook(file).count("kDislikeGoodsTable"), 2);

    struct Restore {
        std::string name;
        std::set<std::string> linked;
    };
    for (const Restore& restore : {Restore{"only the log linked", {"-wal"}},
                                   Restore{"all three linked", {"", "-wal", "-shm"}}, Restore{"none linked", {}}}) {
        SCOPED_TRACE(restore.name);
        const std::filesystem::path snapshot = app.home() / "snapshots" / restore.name;
        for (const std::string& suffix : suffixes) {
            const std::filesystem::path kept = snapshot / ("Zorva.db" + suffix);
            ASSERT_TRUE(kit::writeFileAtomically(kept, running[suffix]));
            std::filesystem::permissions(kept, std::filesystem::perms(0644));
            kit::removePath(file + suffix);
            if (restore.linked.contains(suffix)) {
                std::filesystem::create_hard_link(kept, file + suffix);
            } else {
                ASSERT_TRUE(kit::copyFile(kept, file + suffix));
            }
        }

        relaunch();
        EXPECT_EQ(manager()->dislikedGoodsIDs(), (std::unordered_set<std::string>{"1", "2"}));
        manager()->insertOneDislikeOfGoods(goodsItem(3, "c"), "r");
        relaunch();
        EXPECT_EQ(manager()->dislikedGoodsIDs(), (std::unordered_set<std::string>{"1", "2", "3"}));
        manager()->closeDataBase();

        for (const std::string& suffix : suffixes) {
            const std::filesystem::path kept = snapshot / ("Zorva.db" + suffix);
            EXPECT_EQ(kit::readFile(kept), running[suffix]) << "not a byte of the snapshot's " << kept.filename();
            EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms(0644)) << kept.filename();
        }
    }
}

// A home reached through linked folders (a ~/.local/share that a dotfile manager made a link, a
// home folder that is itself a link to another disk) keeps favourites, dislikes and reminder rows
// as any other home does, in its own Documents folder.
TEST_F(MMDBManagerTest, HomeReachedThroughLinkedFoldersStoresAndReadsBackAfterARelaunch) {
    const std::filesystem::path disk = app.home() / "other-disk";
    ASSERT_TRUE(std::filesystem::create_directories(disk / "share") &&
                std::filesystem::create_directory(disk / "home"));
    std::filesystem::create_directory_symlink(disk / "share", app.home() / "linked-share");
    std::filesystem::create_directory_symlink(disk / "home", app.home() / "linked-home");
    struct Home {
        std::filesystem::path throughLinks;
        std::filesystem::path real;
    };
    for (const Home& home : {Home{app.home() / "linked-share" / "zorva" / "home", disk / "share" / "zorva" / "home"},
                             Home{app.home() / "linked-home", disk / "home"}}) {
        SCOPED_TRACE(home.throughLinks.string());
        app.relaunchAt(home.throughLinks);
        manager()->createProductDataBase();
        auto shop = std::make_shared<ShopModel>();
        shop->shopID = 9;
        shop->isFollowed = true;
        manager()->insertShopArray({shop});
        manager()->insertOneDislikeOfGoods(goodsItem(BigID, "x"), "r");
        manager()->insertOneNoticeOfGoods(goodsItem(3, "提醒"));

        relaunch();
        EXPECT_EQ(manager()->getFollowArray().size(), 1u);
        EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(BigID, "")));
        EXPECT_EQ(manager()->getNoticesOfGoods().size(), 1u);
        manager()->closeDataBase();
        EXPECT_EQ(DataBaseLook(home.real / "Documents" / "Zorva.db").count("kDislikeGoodsTable"), 1);
    }
}

TEST_F(MMDBManagerTest, EraseTableRefusesNamesOutsideTheSchema) {
    EXPECT_FALSE(manager()->eraseTable("ShopTable; DROP TABLE TagTable"));
    EXPECT_TRUE(manager()->eraseTable("TagTable"));
    EXPECT_EQ(DataBaseLook(dataBaseFile(app)).count("TagTable"), 0);
}

std::shared_ptr<ShopModel> shop(int64_t id, bool followed, const std::string& name = "店") {
    std::shared_ptr<ShopModel> made = ShopModel::initShop();
    made->shopID = id;
    made->shopName = name;
    made->isFollowed = followed;
    return made;
}

TEST_F(MMDBManagerTest, ShopsReadBackInIdOrderWithEveryFieldAfterRelaunch) {
    std::shared_ptr<ShopModel> full = shop(BigID + 30, false, TrickyTitle);
    full->shopIntro = "天猫 旗舰店";
    full->bigLogo = "http://img.example.com/big.png?a=1&b='2'";
    full->tinyLogo = "http://img.example.com/tiny.png";
    full->valid_num = BigID;
    full->followNum = 88;
    full->first_image = "http://img.example.com/first.jpg";
    full->first_intro = "今日 特价 5%off & 包邮";
    full->latestGoodsId = BigID + 1;
    manager()->insertShopArray({full, shop(BigID + 10, false), shop(BigID + 20, true), shop(BigID + 10, true, "二")});
    relaunch();

    std::vector<std::shared_ptr<ShopModel>> shops = manager()->getShopArray();
    ASSERT_EQ(shops.size(), 3u);
    EXPECT_EQ(shops[0]->shopID, BigID + 10);
    EXPECT_EQ(shops[0]->shopName, "店") << "a repeated shop keeps its first row";
    EXPECT_EQ(shops[1]->shopID, BigID + 20);
    EXPECT_EQ(*shops[2], *full);

    std::vector<std::shared_ptr<ShopModel>> followed = manager()->getFollowArray();
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0]->shopID, BigID + 20);

    manager()->insertShopArray({});
    EXPECT_TRUE(manager()->getShopArray().empty());
    EXPECT_TRUE(manager()->getFollowArray().empty());
}

TEST_F(MMDBManagerTest, AFailedShopReplacementKeepsThePreviousRows) {
    manager()->insertShopArray({shop(1, true), shop(2, false)});
    {
        DataBaseLook look(dataBaseFile(app));
        ASSERT_TRUE(look.dataBase().execute("CREATE TRIGGER refuse BEFORE INSERT ON ShopTable WHEN NEW.shopName = "
                                            "'坏' BEGIN SELECT RAISE(FAIL, 'refused'); END"));
    }
    manager()->insertShopArray({shop(3, true), shop(4, true, "坏"), shop(5, true)});
    std::vector<std::shared_ptr<ShopModel>> shops = manager()->getShopArray();
    ASSERT_EQ(shops.size(), 2u);
    EXPECT_EQ(shops[0]->shopID, 1);
    EXPECT_EQ(shops[1]->shopID, 2);
}

TEST_F(MMDBManagerTest, ShopAttributesReplaceTheWholeTable) {
    auto attribute = [](int64_t id) {
        std::shared_ptr<RealShopModel> made = RealShopModel::initRealShopModel();
        made->shopID = id;
        made->shopName = TrickyTitle;
        made->backMoney = "返现5%";
        return made;
    };
    manager()->insertShopAttArray({attribute(1), attribute(2), attribute(3), attribute(4)});
    manager()->insertShopAttArray({attribute(BigID), attribute(BigID), attribute(7)});
    DataBaseLook look(dataBaseFile(app));
    EXPECT_EQ(look.count("kShopAttributeTable"), 3);
    kit::SqliteStatement* row =
        look.dataBase().prepare("SELECT shopID, shopName, backMoney FROM kShopAttributeTable ORDER BY rowid");
    ASSERT_EQ(row->step(), kit::SqliteStatement::StepResult::Row);
    EXPECT_EQ(row->columnInteger(0), BigID);
    EXPECT_EQ(row->columnText(1), TrickyTitle);
    EXPECT_EQ(row->columnText(2), "返现5%");
    row->reset();
}

std::shared_ptr<GoodsModel> reminder(int64_t id, double fireTime) {
    std::shared_ptr<GoodsModel> goods = goodsItem(id, TrickyTitle);
    goods->publish_time = static_cast<int64_t>(fireTime);
    goods->goods_endtime = static_cast<int64_t>(fireTime) + 3600;
    goods->price = 19.9;
    goods->marketPrice = 129.5;
    goods->goods_image = "http://img.example.com/g.jpg";
    goods->activityname = "限时秒杀";
    goods->goods_new_url = "http://s.example.com/t?id=1&from='app'";
    goods->shopModel = ShopModel::initShop();
    goods->shopModel->tinyLogo = "http://img.example.com/logo.png";
    goods->shopModel->shopName = "优衣库官方旗舰店";
    return goods;
}

TEST_F(MMDBManagerTest, ReminderRowTravelsBackIntoAGoodsItem) {
    double fire = app.clock().now() + 7200;
    std::shared_ptr<GoodsModel> goods = reminder(BigID, fire);
    manager()->insertOneNoticeOfGoods(goods);
    std::shared_ptr<GoodsModel> again = reminder(BigID, fire + 60);
    again->title = "第二次";
    manager()->insertOneNoticeOfGoods(again);
    std::shared_ptr<GoodsModel> noShop = goodsItem(7, "无店铺");
    manager()->insertOneNoticeOfGoods(noShop);
    relaunch();

    EXPECT_TRUE(manager()->existNoticeOfGoods(goods));
    kit::Value rows = manager()->getNoticesOfGoods();
    ASSERT_EQ(rows.size(), 2u);
    const kit::Value& row = rows[1];
    EXPECT_EQ(row["goodsID"], BigID);
    EXPECT_EQ(row["fireTime"], static_cast<double>(static_cast<int64_t>(fire))) << "the first reminder stays";
    EXPECT_EQ(row["price"], 19.9);
    EXPECT_EQ(row["title"], TrickyTitle) << "stored as it is, percent signs not doubled";

    std::shared_ptr<GoodsModel> back = GoodsModel::initWithDictionary(row);
    EXPECT_EQ(back->feed_id, BigID);
    EXPECT_EQ(back->publish_time, goods->publish_time);
    EXPECT_EQ(back->goods_endtime, goods->goods_endtime);
    EXPECT_EQ(back->price, 19.9);
    EXPECT_EQ(back->marketPrice, 129.5);
    EXPECT_EQ(back->title, TrickyTitle);
    EXPECT_EQ(back->goods_image, goods->goods_image);
    EXPECT_EQ(back->activityname, "限时秒杀");
    EXPECT_EQ(back->goods_new_url, goods->goods_new_url);
    EXPECT_EQ(back->shopModel->tinyLogo, goods->shopModel->tinyLogo);
    EXPECT_EQ(back->shopModel->shopName, "优衣库官方旗舰店");
    EXPECT_TRUE(back->has_wap);
    EXPECT_EQ(rows[0]["goodsShopName"], "");

    manager()->deleteNoticeOfGoods(goods);
    EXPECT_FALSE(manager()->existNoticeOfGoods(goods));
    EXPECT_EQ(manager()->getNoticesOfGoods().size(), 1u);
}

TEST_F(MMDBManagerTest, OutdatedRemindersGoWhenTheirNotificationIsDue) {
    double now = app.clock().now();
    manager()->insertOneNoticeOfGoods(reminder(1, now + 299));
    manager()->insertOneNoticeOfGoods(reminder(2, now + 300));
    manager()->insertOneNoticeOfGoods(reminder(3, now + 301));
    manager()->deleteNoticeOfOutdated();
    kit::Value rows = manager()->getNoticesOfGoods();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["goodsID"], 3);

    app.advance(1);
    manager()->deleteNoticeOfOutdated();
    EXPECT_TRUE(manager()->getNoticesOfGoods().empty());
}

TEST_F(MMDBManagerTest, SaleSlotQuestionIsPutOncePerDay) {
    double now = app.clock().now();
    EXPECT_TRUE(manager()->existPromInfoOfTodayWithNoticeModel(10)) << "never recorded";
    manager()->insertOnePromInfo(10, now - 86400);
    EXPECT_TRUE(manager()->existPromInfoOfTodayWithNoticeModel(10)) << "recorded yesterday";
    manager()->insertOnePromInfo(10, now + 3600.7);
    EXPECT_FALSE(manager()->existPromInfoOfTodayWithNoticeModel(10)) << "recorded today";
    EXPECT_EQ(manager()->timeIntervalWithPromID(10), static_cast<uint64_t>(now + 3600));
    EXPECT_EQ(DataBaseLook(dataBaseFile(app)).count("PromTable"), 1);
    app.advance(kit::startOfDay(now) + 86400 - now);
    EXPECT_TRUE(manager()->existPromInfoOfTodayWithNoticeModel(10)) << "the next day";
}

TEST_F(MMDBManagerTest, DislikedGoodsAreFoundByIdAfterRelaunch) {
    std::shared_ptr<GoodsModel> goods = goodsItem(BigID, TrickyTitle);
    manager()->insertOneDislikeOfGoods(goods, "质量差' OR '1'='1");
    relaunch();
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(BigID, "")));
    EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(BigID - (int64_t{1} << 32), "")));
    EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(12345, "")));
    EXPECT_EQ(manager()->getFirstGoodsID(), std::to_string(BigID));
    manager()->deleteDislikeOfGoods(std::to_string(BigID));
    EXPECT_FALSE(manager()->existDislikeOfGoods(goods));
    EXPECT_EQ(manager()->getNumberOfTable(), 0);
}

TEST_F(MMDBManagerTest, DislikeTableStopsGrowingAt201Rows) {
    {
        // The first 199 rows in one go; the boundaries are crossed through the manager below.
        DataBaseLook look(dataBaseFile(app));
        kit::SqliteTransaction transaction(look.dataBase());
        for (int64_t id = 1; id <= 199; ++id) {
            kit::SqliteStatement* insert =
                look.dataBase().prepare("INSERT INTO kDislikeGoodsTable VALUES (?, 't', 'r')");
            ASSERT_TRUE(insert->bindAll(std::to_string(id)));
            ASSERT_EQ(insert->step(), kit::SqliteStatement::StepResult::Done);
        }
        ASSERT_TRUE(transaction.commit());
    }
    manager()->insertOneDislikeOfGoods(goodsItem(200, "t"), "r");
    EXPECT_EQ(manager()->getNumberOfTable(), 200);
    manager()->insertOneDislikeOfGoods(goodsItem(201, "t"), "r");
    EXPECT_EQ(manager()->getNumberOfTable(), 201) << "nothing dropped at 200";
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(1, "")));
    manager()->insertOneDislikeOfGoods(goodsItem(202, "t"), "r");
    EXPECT_EQ(manager()->getNumberOfTable(), 201);
    EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(1, ""))) << "the oldest goes";
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(2, "")));
    EXPECT_EQ(manager()->getFirstGoodsID(), "2");
}

TEST_F(MMDBManagerTest, ReadArticlesAndCommentCountsAfterRelaunch) {
    auto article = std::make_shared<ArticleModel>();
    article->article_id = "a'1%";
    article->article_title = TrickyTitle;
    article->comment_num = 12;
    EXPECT_FALSE(manager()->articleIsRead(article));
    manager()->insertOneReadArticle(article);
    manager()->insertOneArtCommemnt(article);
    relaunch();

    EXPECT_TRUE(manager()->articleIsRead(article));
    EXPECT_EQ(manager()->getLastCommentNumWithArtID("a'1%"), 12);
    EXPECT_EQ(manager()->getLastCommentNumWithArtID("a'1"), 0);
    app.advance(90);
    article->comment_num = 15;
    manager()->insertOneArtCommemnt(article);
    EXPECT_EQ(manager()->getLastCommentNumWithArtID("a'1%"), 15);
    DataBaseLook look(dataBaseFile(app));
    EXPECT_EQ(look.count("kArtCommemntNUMTable"), 1);
    kit::SqliteStatement* row = look.dataBase().prepare("SELECT artTitle, artUdpTime FROM kArtCommemntNUMTable");
    ASSERT_EQ(row->step(), kit::SqliteStatement::StepResult::Row);
    EXPECT_EQ(row->columnText(0), TrickyTitle);
    EXPECT_EQ(row->columnInteger(1), static_cast<int64_t>(app.clock().now()));
    row->reset();
}

std::shared_ptr<PVModel> pageView(const std::string& id) {
    auto pv = std::make_shared<PVModel>();
    pv->pvID = id;
    pv->pvCnt = 1;
    return pv;
}

std::shared_ptr<PosModel> position(const std::string& page, const std::string& id) {
    auto pos = std::make_shared<PosModel>();
    pos->pvID = page;
    pos->posID = id;
    pos->posCnt = 1;
    return pos;
}

TEST_F(MMDBManagerTest, CountersAddUpPerPageAndPosition) {
    for (int i = 0; i < 3; ++i) {
        manager()->insertOnePVModel(pageView("C00'"));
        app.advance(5);
    }
    manager()->insertOnePVModel(pageView("D01"));
    manager()->insertOnePosModel(position("C00'", "P00%"));
    manager()->insertOnePosModel(position("C00'", "P00%"));
    manager()->insertOnePosModel(position("D01", "P00%"));
    relaunch();

    std::shared_ptr<PVModel> page = manager()->getOnePVModel("C00'");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pvCnt, 3);
    EXPECT_EQ(page->pvLastUdp, static_cast<int64_t>(app.clock().now() - 5));

    std::vector<std::shared_ptr<PVModel>> pages = manager()->getComPVArray();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->pvID, "C00'");
    ASSERT_EQ(pages[0]->posArray.size(), 1u);
    EXPECT_EQ(pages[0]->posArray[0]->posID, "P00%");
    EXPECT_EQ(pages[0]->posArray[0]->posCnt, 3) << "a position stays under the page it was first counted on";
    EXPECT_TRUE(pages[1]->posArray.empty());
}

TEST_F(MMDBManagerTest, ErasingOnePairOfCounterTablesLeavesTheOther) {
    manager()->insertOnePVModel(pageView("C00"));
    manager()->insertOnePosModel(position("C00", "P00"));
    manager()->insertOneCachePVModel(pageView("C01"));
    manager()->insertOneCachePosModel(position("C01", "P01"));
    EXPECT_FALSE(manager()->getOneCachePVModel("C00"));
    EXPECT_EQ(manager()->getOneCachePosModel("P01")->pvID, "C01");

    manager()->eraseTableStaTable(true);
    EXPECT_TRUE(manager()->getComPVArray().empty());
    ASSERT_EQ(manager()->getCachePVArray().size(), 1u);
    EXPECT_EQ(manager()->getCachePVArray()[0]->posArray.size(), 1u);

    manager()->insertOnePVModel(pageView("C00"));
    manager()->eraseTableStaTable(false);
    EXPECT_TRUE(manager()->getCachePVArray().empty());
    EXPECT_EQ(manager()->getComPVArray().size(), 1u);
}

// Another program on the same file (a second window, the headless program beside the window) holds
// its write lock for a moment: the store waits for it and keeps the row.
TEST_F(MMDBManagerTest, AWriteWhileAnotherConnectionHoldsTheLockIsStored) {
    DataBaseLook other(dataBaseFile(app));
    ASSERT_TRUE(other.dataBase().execute(
        "BEGIN EXCLUSIVE; INSERT INTO kReadArticleTable (articleID, title) VALUES ('9', 'theirs')"));
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.dataBase().execute("COMMIT");
    });
    manager()->insertShopArray({shop(1, true)});
    holder.join();
    ASSERT_EQ(manager()->getShopArray().size(), 1u);
    EXPECT_EQ(other.count("kReadArticleTable"), 1);
}

// A live, sound file that another connection keeps to itself for longer than the store waits: the
// check at launch cannot run, which says nothing about the file. It stays in place with its rows,
// and what could not run is told.
TEST_F(MMDBManagerTest, ASoundFileHeldBusyAtLaunchIsNotSetAside) {
    manager()->insertOneDislikeOfGoods(goodsItem(1, "kept"), "r");
    manager()->closeDataBase();
    std::string told;
    {
        DataBaseLook other(dataBaseFile(app));
        ASSERT_TRUE(other.dataBase().execute("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"));
        testing::internal::CaptureStderr();
        relaunch();
        told = testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(told.find("store: PRAGMA quick_check failed: database is locked\n"), std::string::npos) << told;
    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(1, "")));
    EXPECT_FALSE(kit::fileExists(dataBaseFile(app).string() + ".damaged"));
}

// A call that fails is told on stderr in one line, with its statement's verb and table and SQLite's
// reason; the values it carried (a title, a name) never reach the log.
TEST_F(MMDBManagerTest, AFailedCallIsToldWithWhatItWasForAndNoUserData) {
    struct Case {
        const char* name;
        const char* otherConnectionDoes;
        std::function<void(MMDBManager&)> call;
        std::string told;
    };
    const Case cases[] = {
        {"refused write", "CREATE TRIGGER refuse BEFORE INSERT ON ShopTable BEGIN SELECT RAISE(FAIL, 'refused'); END",
         [](MMDBManager& store) { store.insertShopArray({shop(1, true, TrickyTitle)}); },
         "store: INSERT INTO ShopTable failed: refused\n"},
        {"read of a missing table", "DROP TABLE kDislikeGoodsTable",
         [](MMDBManager& store) { store.existDislikeOfGoods(goodsItem(1, TrickyTitle)); },
         "store: SELECT FROM kDislikeGoodsTable failed: no such table: kDislikeGoodsTable\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(DataBaseLook(dataBaseFile(app)).dataBase().execute(item.otherConnectionDoes));
        testing::internal::CaptureStderr();
        item.call(*manager());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), item.told);
    }
}

// Where the home runs out of room: a small file system of its own filled to its last byte, to its last
// inode, or to a little less than a file copy needs (where the machine lets a test mount one), or a cap
// on the size of what this process writes, which holds anywhere and is harsher (a write in place fails
// as well); or where its Documents folder takes no new file (its write permission gone, which binds
// root too while the disk is "full").
class FullDisk {
public:
    enum class Kind { SmallFileSystem, NoFreeInode, FileSizeLimit, NearlyFull, ReadOnlyFolder };
    // What a nearly full disk keeps free.
    static constexpr size_t NearlyFullRoom = 32 * 1024;

    // A home of its own carries the app from here on (on the small file system where there is one),
    // so that what is stored before the disk fills is on it.
    FullDisk(Kind kind, TestApp& app) : m_kind(kind), m_app(app) {
        const char* options = kind == Kind::SmallFileSystem || kind == Kind::NearlyFull ? "size=2m,mode=0700"
                              : kind == Kind::NoFreeInode ? "size=8m,nr_inodes=256,mode=0700"
                                                          : nullptr;
        if (options != nullptr) {
            m_fileSystem.emplace(m_folder.path(), options);
        }
        if ((m_fileSystem && m_fileSystem->mounted()) || kind == Kind::ReadOnlyFolder) {
            m_ownHome = true;
            m_app.relaunchAt(m_folder.path() / "home");
        }
    }
    ~FullDisk() {
        makeRoom();
        if (m_ownHome) {
            m_app.relaunchAt(m_app.home() / "home");
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False where a file system cannot be mounted here (not root).
    bool available() const { return m_kind == Kind::FileSizeLimit || m_ownHome; }
    // Whether the limit holds for every file this process writes, the one that captures its stderr
    // for a test included.
    bool capsThisProcess() const { return m_kind == Kind::FileSizeLimit; }
    // A folder on the same disk as the home, outside it.
    std::filesystem::path besideTheHome() const { return m_ownHome ? m_folder.path() : m_app.home(); }

    void fill() {
        switch (m_kind) {
        case Kind::FileSizeLimit:
            m_limit.emplace(0);
            return;
        case Kind::ReadOnlyFolder:
            std::filesystem::permissions(documents(), std::filesystem::perms(0500));
            m_modesBind.emplace();
            return;
        case Kind::NoFreeInode:
            m_fileSystem->fillInodes();
            return;
        case Kind::SmallFileSystem:
        case Kind::NearlyFull:
            m_fileSystem->fillBytes(m_kind == Kind::NearlyFull ? NearlyFullRoom : 0);
            return;
        }
    }

    void makeRoom() {
        m_limit.reset();
        if (m_modesBind) {
            m_modesBind.reset();
            std::filesystem::permissions(documents(), std::filesystem::perms::owner_all);
        }
        if (m_fileSystem) {
            m_fileSystem->makeRoom();
        }
    }

private:
    std::filesystem::path documents() const { return m_app.context().folders().documents(); }

    testing_support::TempFolder m_folder;
    Kind m_kind;
    TestApp& m_app;
    std::optional<testing_support::SmallFileSystem> m_fileSystem;
    bool m_ownHome = false;
    std::optional<testing_support::FileSizeLimit> m_limit;
    std::optional<testing_support::ModesBind> m_modesBind;
};

constexpr const char* NoSmallFileSystem =
    "no small file system could be mounted here: only a file-size limit was tried";

// Runs `body` on each full disk this machine can give; false when a small file system could not be
// mounted here (that needs root, outside a container that forbids it), and the test is then skipped.
template <class Body> bool onEachFullDisk(TestApp& app, Body&& body) {
    const std::map<FullDisk::Kind, std::string> kinds = {{FullDisk::Kind::SmallFileSystem, "a small file system"},
                                                         {FullDisk::Kind::NoFreeInode, "no free inode"},
                                                         {FullDisk::Kind::FileSizeLimit, "a file-size limit"}};
    bool everyKind = true;
    for (const auto& [kind, kindName] : kinds) {
        SCOPED_TRACE(kindName);
        FullDisk disk(kind, app);
        if (disk.available()) {
            body(disk);
        } else {
            everyKind = false;
        }
    }
    return everyKind;
}

std::shared_ptr<ArticleModel> article(const std::string& id) {
    auto made = std::make_shared<ArticleModel>();
    made->article_id = id;
    made->article_title = "标题";
    return made;
}

// Launched on a full disk, or one with no free inode, the store lists what it stored before: followed
// shops, reminders, read marks. A write then fails, is told and costs none of them; once there is
// room again, writes go the shared way (the log's index in its file) and are stored in the same run
// and kept over a relaunch.
TEST_F(MMDBManagerTest, OnAFullDiskStoredRowsAreListedAndWritesWorkOnceThereIsRoom) {
    const bool everyKind = onEachFullDisk(app, [&](FullDisk& disk) {
        manager()->createProductDataBase();
        std::vector<std::shared_ptr<ShopModel>> shops;
        for (int64_t id = 1; id <= 8; ++id) {
            shops.push_back(shop(id, id % 2 == 0));
            manager()->insertOneNoticeOfGoods(reminder(id, app.clock().now() + 7200));
            manager()->insertOneReadArticle(article("read-" + std::to_string(id)));
        }
        manager()->insertShopArray(shops);
        relaunch();
        manager()->closeDataBase();

        disk.fill();
        relaunch();
        EXPECT_EQ(manager()->getFollowArray().size(), 4u);
        EXPECT_EQ(manager()->getNoticesOfGoods().size(), 8u);
        EXPECT_TRUE(manager()->articleIsRead(article("read-8")));
        testing::internal::CaptureStderr();
        manager()->insertOneReadArticle(article("while-full"));
        const std::string told = testing::internal::GetCapturedStderr();
        if (!disk.capsThisProcess()) {
            EXPECT_NE(told.find("store: INSERT INTO kReadArticleTable failed: "), std::string::npos) << told;
        }
        manager()->insertShopArray({shop(99, true)});
        EXPECT_EQ(manager()->getFollowArray().size(), 4u) << "a failed replacement keeps the rows";
        EXPECT_TRUE(manager()->articleIsRead(article("read-1")));
        EXPECT_FALSE(manager()->articleIsRead(article("while-full")));

        disk.makeRoom();
        manager()->insertOneReadArticle(article("with-room"));
        EXPECT_TRUE(manager()->articleIsRead(article("with-room")));
        EXPECT_TRUE(somethingIsAt(app.context().folders().documents() / "Zorva.db-shm")) << "the shared way";
        relaunch();
        EXPECT_TRUE(manager()->articleIsRead(article("with-room")));
        EXPECT_TRUE(manager()->articleIsRead(article("read-1")));
        EXPECT_EQ(manager()->getNoticesOfGoods().size(), 8u);
        manager()->closeDataBase();
    });
    if (!everyKind) {
        GTEST_SKIP() << NoSmallFileSystem;
    }
}

// The first launch of a fresh home on a full disk can make no table (with no free inode, not even
// the file). Reads find nothing and fail quietly; once there is room, the next write makes the
// tables and is stored, in the same run and after a relaunch.
TEST_F(MMDBManagerTest, AFirstLaunchOnAFullDiskMakesTheTablesAtAWriteOnceThereIsRoom) {
    const bool everyKind = onEachFullDisk(app, [&](FullDisk& disk) {
        manager()->removeDataBase();
        app.relaunch();

        disk.fill();
        manager()->createProductDataBase();
        EXPECT_FALSE(manager()->articleIsRead(article("a")));
        manager()->insertOneReadArticle(article("a"));
        EXPECT_FALSE(manager()->articleIsRead(article("a")));

        disk.makeRoom();
        EXPECT_FALSE(manager()->articleIsRead(article("a"))) << "nothing was stored while the disk was full";
        manager()->insertOneReadArticle(article("b"));
        EXPECT_TRUE(manager()->articleIsRead(article("b")));
        relaunch();
        EXPECT_TRUE(manager()->articleIsRead(article("b")));
        manager()->closeDataBase();
        DataBaseLook look(manager()->createDataBasePath());
        for (const std::string& table : MMDBManager::tableNames()) {
            EXPECT_GE(look.count(table), 0) << table;
        }
    });
    if (!everyKind) {
        GTEST_SKIP() << NoSmallFileSystem;
    }
}

// The names in `folder` that hold `part`.
std::set<std::string> namesHolding(const std::filesystem::path& folder, const std::string& part) {
    std::set<std::string> found;
    for (const std::string& name : kit::listFolder(folder)) {
        if (name.find(part) != std::string::npos) {
            found.insert(name);
        }
    }
    return found;
}

// A store restored through links (its file, and its log where rows are only there, second names of a
// snapshot's files) on a disk where no copy of them can be made: full, with no free inode, with less
// room than the copy needs, or a folder that takes no new file. Look-up after look-up lists every row,
// those only in the log too, for one copy attempt a launch; a write fails and is told; the snapshot
// keeps every byte; no partial copy stays. Once there is room, a write makes the copy and is stored, and
// the next launch removes the partial copies a launch killed while copying left.
TEST_F(MMDBManagerTest, ALinkedStoreThatCannotBeCopiedListsEveryRowAndTriesTheCopyOnceALaunch) {
    using Kind = FullDisk::Kind;
    const std::map<Kind, std::string> disks = {{Kind::SmallFileSystem, "a full disk"},
                                               {Kind::NoFreeInode, "no free inode"},
                                               {Kind::NearlyFull, "a nearly full disk"},
                                               {Kind::ReadOnlyFolder, "a read-only folder"}};
    // Large enough that a copy of the file, or of the log, does not fit where the disk is nearly full.
    const std::string longTitle(16 * 1024, 'x');
    bool everyDisk = true;
    for (const auto& [kind, diskName] : disks) {
        for (const bool rowsInTheLog : {false, true}) {
            SCOPED_TRACE(diskName + (rowsInTheLog ? ", rows in the log" : ", rows in the file"));
            FullDisk disk(kind, app);
            if (!disk.available()) {
                everyDisk = false;
                continue;
            }
            const std::filesystem::path documents = app.context().folders().documents();
            const std::string file = (documents / "Zorva.db").string();
            manager()->createProductDataBase();
            std::unordered_set<std::string> stored;
            for (int64_t id = 1; id <= 20; ++id) {
                manager()->insertOneDislikeOfGoods(goodsItem(id, longTitle), "r");
                stored.insert(std::to_string(id));
            }
            std::map<std::string, std::string> snapshot = {{"", ""}};
            if (rowsInTheLog) {
                snapshot = {{"", kit::readFile(file).value_or("")},
                            {"-wal", kit::readFile(file + "-wal").value_or("")}};
            }
            manager()->closeDataBase();
            if (!rowsInTheLog) {
                snapshot[""] = kit::readFile(file).value_or("");
            }
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
                kit::removePath(file + suffix);
            }
            const std::filesystem::path kept = disk.besideTheHome() / "snapshot";
            for (const auto& [suffix, bytes] : snapshot) {
                ASSERT_TRUE(kit::writeFileAtomically(kept / ("Zorva.db" + suffix), bytes));
                std::filesystem::create_hard_link(kept / ("Zorva.db" + suffix), file + suffix);
            }

            disk.fill();
            testing_support::FileOpens opens(documents);
            testing::internal::CaptureStderr();
            relaunch();
            int wholeLists = 0;
            for (int lookUp = 0; lookUp < 50; ++lookUp) {
                wholeLists += manager()->dislikedGoodsIDs() == stored ? 1 : 0;
            }
            EXPECT_EQ(wholeLists, 50) << "every row at every look-up";
            manager()->insertOneDislikeOfGoods(goodsItem(99, "while full"), "r");
            const std::string told = testing::internal::GetCapturedStderr();
            EXPECT_NE(told.find("no copy of its own could be made"), std::string::npos) << told;
            EXPECT_NE(told.find("failed: attempt to write a readonly database"), std::string::npos) << told;
            EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(99, "")));
            if (opens.isWatching()) {
                EXPECT_LE(opens.ofNamesHolding("Zorva.db.tmp"), 1) << "one copy a launch";
                EXPECT_LE(opens.ofNamesHolding("Zorva.db-wal.tmp"), 1) << "one copy a launch";
            }
            EXPECT_TRUE(namesHolding(documents, ".tmp").empty()) << "no partial copy stays";

            disk.makeRoom();
            manager()->insertOneDislikeOfGoods(goodsItem(21, "with room"), "r");
            stored.insert("21");
            EXPECT_EQ(manager()->dislikedGoodsIDs(), stored);
            // What a launch killed while it copied leaves.
            for (const char* name : {"Zorva.db-wal.tmp4242-17", "Zorva.db.tmp4242-18"}) {
                ASSERT_TRUE(kit::writeFileAtomically(documents / name, longTitle));
            }
            relaunch();
            EXPECT_EQ(manager()->dislikedGoodsIDs(), stored);
            manager()->closeDataBase();
            EXPECT_TRUE(namesHolding(documents, ".tmp").empty());
            for (const auto& [suffix, bytes] : snapshot) {
                EXPECT_TRUE(kit::readFile(kept / ("Zorva.db" + suffix)) == bytes)
                    << "the snapshot's Zorva.db" << suffix;
            }
        }
    }
    if (!everyDisk) {
        GTEST_SKIP() << NoSmallFileSystem;
    }
}

// The first launch of a fresh home while the process is out of file descriptors opens no file and
// so makes no table; once descriptors are free again, the first write makes them and is stored, in
// the same run and after a relaunch.
TEST_F(MMDBManagerTest, AFirstLaunchThatCannotOpenTheStoreMakesTheTablesAtTheFirstWriteOnceItCan) {
    manager()->removeDataBase();
    app.relaunch();
    testing::internal::CaptureStderr();
    {
        testing_support::OpenFileLimit noDescriptors;
        manager()->createProductDataBase();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Too many open files"), std::string::npos) << told;

    manager()->insertOneReadArticle(article("a"));
    EXPECT_TRUE(manager()->articleIsRead(article("a")));
    relaunch();
    EXPECT_TRUE(manager()->articleIsRead(article("a")));
}

// A failure that passes (the process out of file descriptors, as the store reopens after the
// background) says nothing of the files beside Zorva.db: the log with its committed rows stays where
// it is, the opening fails and says why, and once the failure has passed the rows are read.
TEST_F(MMDBManagerTest, APassingFailureAtTheOpeningMovesNoSideFile) {
    const std::string file = dataBaseFile(app).string();
    manager()->insertOneDislikeOfGoods(goodsItem(1, "kept"), "r");
    const std::optional<std::string> unclosedFile = kit::readFile(file);
    const std::optional<std::string> unclosedLog = kit::readFile(file + "-wal");
    manager()->closeDataBase();
    ASSERT_TRUE(unclosedLog && !unclosedLog->empty()) << "the row is only in the log";
    ASSERT_TRUE(kit::writeFileAtomically(file, *unclosedFile));
    ASSERT_TRUE(kit::writeFileAtomically(file + "-wal", *unclosedLog));

    testing::internal::CaptureStderr();
    {
        testing_support::OpenFileLimit noDescriptors;
        EXPECT_FALSE(manager()->existDislikeOfGoods(goodsItem(1, "")));
    }
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("store: the database file could not be opened: "), std::string::npos) << told;
    EXPECT_NE(told.find("Too many open files"), std::string::npos) << told;
    EXPECT_EQ(kit::readFile(file + "-wal"), unclosedLog);
    EXPECT_FALSE(somethingIsAt(file + "-wal.damaged"));

    EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(1, "")));
}

// Set-aside files are kept for whoever looks into what went wrong, but not without end: of each name
// the newest three stay, the database's with its side files. Only the store's own set-aside names
// go: plain files, links (a link itself, never what it names) and pipes; a folder set aside once
// stays with what it holds, and a file of a name like theirs is not the store's.
TEST_F(MMDBManagerTest, OnlyTheNewestThreeSetAsideFilesOfANameAreKept) {
    const std::string file = dataBaseFile(app).string();
    const std::filesystem::path foreign = app.home() / "their-file";
    ASSERT_TRUE(kit::writeFileAtomically(foreign, "theirs"));
    manager()->closeDataBase();
    ASSERT_TRUE(kit::writeFileAtomically(file + "-wal.damaged/notes.txt", "mine"));
    ASSERT_TRUE(kit::writeFileAtomically(file + "-wal.damaged.notes", "not set aside"));
    ASSERT_TRUE(kit::writeFileAtomically(file + ".damaged.07", "not set aside"));

    std::vector<std::string> damaged;
    for (int launch = 1; launch <= 6; ++launch) {
        SCOPED_TRACE(launch);
        manager()->closeDataBase();
        damaged.push_back("not a database, launch " + std::to_string(launch) + std::string(5000, '\x7f'));
        ASSERT_TRUE(kit::writeFileAtomically(file, damaged.back()));
        ASSERT_TRUE(kit::writeFileAtomically(file + "-shm", "its index " + std::to_string(launch)));
        std::filesystem::create_symlink(foreign, file + "-wal");
        ASSERT_EQ(::mkfifo((file + "-journal").c_str(), 0600), 0);
        relaunch();
        manager()->insertOneDislikeOfGoods(goodsItem(launch, "x"), "r");
        EXPECT_TRUE(manager()->existDislikeOfGoods(goodsItem(launch, "")));
    }
    manager()->closeDataBase();

    std::vector<std::string> expected = {"Zorva.db",
                                         "Zorva.db-journal.damaged.4",
                                         "Zorva.db-journal.damaged.5",
                                         "Zorva.db-journal.damaged.6",
                                         "Zorva.db-wal.damaged",
                                         "Zorva.db-wal.damaged.5",
                                         "Zorva.db-wal.damaged.6",
                                         "Zorva.db-wal.damaged.7",
                                         "Zorva.db-wal.damaged.notes",
                                         "Zorva.db.damaged.07",
                                         "Zorva.db.damaged.4",
                                         "Zorva.db.damaged.4-shm",
                                         "Zorva.db.damaged.5",
                                         "Zorva.db.damaged.5-shm",
                                         "Zorva.db.damaged.6",
                                         "Zorva.db.damaged.6-shm"};
    EXPECT_EQ(kit::listFolder(dataBaseFile(app).parent_path()), expected);
    for (int launch = 4; launch <= 6; ++launch) {
        const std::string aside = file + ".damaged." + std::to_string(launch);
        EXPECT_EQ(kit::readFile(aside), damaged[launch - 1]);
        EXPECT_EQ(kit::readFile(aside + "-shm"), "its index " + std::to_string(launch));
        EXPECT_EQ(std::filesystem::read_symlink(file + "-wal.damaged." + std::to_string(launch + 1)), foreign);
    }
    EXPECT_EQ(kit::readFile(file + "-wal.damaged/notes.txt"), "mine");
    EXPECT_EQ(kit::readFile(foreign), "theirs");
}

} // namespace

} // namespace mmdb_manager_test
