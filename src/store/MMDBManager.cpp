#include "MMDBManager.h"

#include "ArticleModel.h"
#include "GoodsModel.h"
#include "PVModel.h"
#include "RealShopModel.h"
#include "SetAsideFiles.h"
#include "ShopModel.h"
#include "StorePaths.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/Settings.h"
#include "kit/base/Sqlite.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

constexpr const char* DBFilePathKey = "DBFilePath";
// The disliked-goods table keeps this many rows before each new one drops the oldest.
constexpr int64_t DislikeCap = 200;
// Reminders fire this long before the sale starts; rows past that point are outdated.
constexpr double NoticeLeadSeconds = 300;

struct TableSchema {
    const char* name;
    const char* columns;
};

// Column lists as the file has always had them (the two blanks in StatPVTable included), so a file
// made by an earlier run of this version is recognised as it is.
constexpr TableSchema Schema[] = {
    {"HotWords", "keywordID INTEGER PRIMARY KEY, followNum INTEGER, name TEXT"},
    {"ShopTable", "shopID INTEGER PRIMARY KEY, shopName TEXT, shopIntro TEXT, bigLogo TEXT, tinyLogo TEXT, validNum "
                  "INTEGER, frequency INTEGER, isFollowed INTEGER, first_image TEXT, first_intro TEXT, latestGoodsId "
                  "INTEGER"},
    {"PromTable", "promID INTEGER, promTime INTEGER, isSet INTEGER"},
    {"SearchKwTable", "kID INTEGER PRIMARY KEY AUTOINCREMENT, ctime INTEGER, keyWord TEXT"},
    {"kArticleTable", "articleID TEXT, title TEXT, commentNum"},
    {"kReadArticleTable", "articleID TEXT, title TEXT"},
    {"kArtCommemntNUMTable", "articleID TEXT PRIMARY KEY, artTitle TEXT, artCommemntNUM INTEGER, artUdpTime INTEGER"},
    {"kDislikeGoodsTable", "goodsID TEXT, goodsTitle TEXT, reson TEXT"},
    {"StatPVTable", "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, pvCnt INTEGER, lastTime  INTEGER"},
    {"StatPosTable", "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, posID TEXT, posCnt INTEGER, lastTime INTEGER"},
    {"StatCachePVTable", "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, pvCnt INTEGER, lastTime  INTEGER"},
    {"StatCachePosTable",
     "kID INTEGER PRIMARY KEY AUTOINCREMENT, pvID TEXT, posID TEXT, posCnt INTEGER, lastTime INTEGER"},
    {"kShopAttributeTable", "shopID INTEGER, shopName TEXT, loginUrl TEXT, backMoney TEXT, goodsPay TEXT, "
                            "supPostagePrice INTEGER, tryCenterUrl TEXT"},
    {"GoodsNoticeTable", "goodsID INTEGER PRIMARY KEY, fireTime INTEGER, endTime INTEGER, price INTEGER, markPrice "
                         "INTEGER, goodsTitle TEXT, goodsImage TEXT, goodsShopLogo TEXT, goodsShopName TEXT, "
                         "goodsShopActivitiy TEXT, goodsNewUrl TEXT"},
    {"TagTable", "tagID INTEGER PRIMARY KEY, tagName TEXT, tagDesc TEXT, saleCnt INTEGER, tagImage TEXT, cellTemplate "
                 "INTEGER, tagType INTEGER"},
};

int64_t wholeSecondsNow() {
    return static_cast<int64_t>(std::floor(kit::AppContext::current().now()));
}

// What a statement does, for the log: its verb and its table ("INSERT INTO ShopTable"), or the
// pragma it runs. Only the text of the app's own statements goes in: values are bound, never
// written into it, so no user data reaches the log.
std::string statementPurpose(std::string_view sql) {
    struct Object {
        std::string_view marker;
        std::string_view label;
    };
    std::string_view verb = sql.substr(0, sql.find(' '));
    for (const Object& object : {Object{" INTO ", " INTO "}, Object{" FROM ", " FROM "}, Object{"UPDATE ", " "},
                                 Object{" EXISTS ", " TABLE "}, Object{"PRAGMA ", " "}}) {
        size_t start = sql.find(object.marker);
        if (start == std::string_view::npos) {
            continue;
        }
        start += object.marker.size();
        std::string_view name = sql.substr(start, sql.find_first_of(" (=;", start) - start);
        return std::string(verb).append(object.label).append(name);
    }
    return std::string(verb);
}

// A store call that failed even after waiting for the file's lock is told on stderr, with what it
// was for and SQLite's reason (which names tables and columns, never values), instead of being lost
// without a word: the caller's signature has no room for the failure.
void logFailure(const kit::SqliteDatabase& dataBase, std::string_view purpose) {
    std::fprintf(stderr, "store: %.*s failed: %s\n", static_cast<int>(purpose.size()), purpose.data(),
                 dataBase.lastError().c_str());
}

// Steps through the rows of a query; a query that cannot run gives no rows, is logged and returns
// false.
template <class OnRow, class... Args>
bool eachRow(kit::SqliteDatabase& dataBase, std::string_view sql, OnRow&& onRow, const Args&... values) {
    kit::SqliteStatement* statement = dataBase.prepare(sql);
    kit::SqliteStatement::StepResult result = kit::SqliteStatement::StepResult::Error;
    if (statement && statement->bindAll(values...)) {
        while ((result = statement->step()) == kit::SqliteStatement::StepResult::Row) {
            onRow(*statement);
        }
    }
    if (result != kit::SqliteStatement::StepResult::Done) {
        logFailure(dataBase, statementPurpose(sql));
        return false;
    }
    return true;
}

// Runs one statement with its values bound; false (and logged) when it does not compile, bind or run.
template <class... Args> bool runStatement(kit::SqliteDatabase& dataBase, std::string_view sql, const Args&... values) {
    return eachRow(
        dataBase, sql, [](const kit::SqliteStatement&) {}, values...);
}

// Runs `body` in one transaction, committed only when it succeeds; a transaction that cannot begin
// or commit is logged (a failing statement inside logs itself).
template <class Body> bool inTransaction(kit::SqliteDatabase& dataBase, Body&& body) {
    kit::SqliteTransaction transaction(dataBase);
    if (!transaction.begun()) {
        logFailure(dataBase, "BEGIN");
        return false;
    }
    if (!body()) {
        return false;
    }
    if (!transaction.commit()) {
        logFailure(dataBase, "COMMIT");
        return false;
    }
    return true;
}

// Erases a table and fills it again in one transaction: when any step fails the table keeps the
// rows it had, never a part of the new ones.
template <class Record, class Insert>
bool replaceRows(kit::SqliteDatabase& dataBase, std::string_view erase,
                 const std::vector<std::shared_ptr<Record>>& records, Insert&& insert) {
    return inTransaction(dataBase, [&] {
        if (!runStatement(dataBase, erase)) {
            return false;
        }
        for (const std::shared_ptr<Record>& record : records) {
            if (record && !insert(dataBase, *record)) {
                return false;
            }
        }
        return true;
    });
}

std::string goodsIDText(const GoodsModel& goods) {
    return std::to_string(goods.feed_id);
}

} // namespace

struct MMDBManager::StatTables {
    const char* pv;
    const char* pos;
};

namespace {
const char* const MainPV = "StatPVTable";
const char* const MainPos = "StatPosTable";
const char* const CachePV = "StatCachePVTable";
const char* const CachePos = "StatCachePosTable";
} // namespace

std::shared_ptr<MMDBManager> MMDBManager::sharedManager() {
    return kit::AppContext::current().shared<MMDBManager>();
}

MMDBManager::MMDBManager() = default;

MMDBManager::~MMDBManager() {
    closeDataBase();
}

const std::vector<std::string>& MMDBManager::tableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const TableSchema& table : Schema) {
            all.emplace_back(table.name);
        }
        return all;
    }();
    return names;
}

std::string MMDBManager::createDataBasePath() {
    std::filesystem::path path = storeDocumentPath() / "Zorva.db";
    setAsideUnlessFile(path);
    if (!kit::fileExists(path)) {
        kit::writeFileAtomically(path, "");
        kit::Settings& settings = kit::AppContext::current().settings();
        settings.setString(DBFilePathKey, path.string());
        settings.synchronize();
    }
    return path.string();
}

void MMDBManager::removeDataBase() {
    closeDataBase();
    std::string path = createDataBasePath();
    // What is not the database's own side file is kept, set aside, as at every opening; what could
    // not be looked at is not deleted unseen either (SQLite drops a log beside an empty file).
    if (setAsideUnusableSideFiles(path)) {
        // A journal left beside a new file would be played back into it.
        for (const char* suffix : kit::SqliteDatabase::SideFileSuffixes) {
            kit::removePath(path + suffix);
        }
    }
    kit::removePath(path);
}

void MMDBManager::createProductDataBase() {
    // Until they are known to be there, the first write makes them: a launch that could not open
    // its file (no free descriptor, no free inode) stores its rows once it can, in the same run.
    m_tablesPending = true;
    if (!openDataBase()) {
        return;
    }
    switch (checkFile()) {
    case FileVerdict::Damaged:
        replaceDamagedFile();
        return;
    case FileVerdict::Sound:
        makeTables();
        return;
    case FileVerdict::Unknown:
        // Another program holds the file past the wait (or the check failed for another reason
        // than the file): a live file is never taken for a damaged one. The next operation
        // opens it again, and the next write makes what tables are missing.
        return;
    }
}

void MMDBManager::makeTables() {
    // In their order: the first that cannot be made stops the others (on a full disk they would
    // fail alike), until the next write.
    m_tablesPending = !std::all_of(std::begin(Schema), std::end(Schema), [&](const TableSchema& table) {
        return isTableOK(table.name) || runStatement(*m_dataBase, std::string("CREATE TABLE IF NOT EXISTS ") +
                                                                      table.name + " (" + table.columns + ")");
    });
}

MMDBManager::FileVerdict MMDBManager::checkFile() {
    // Only SQLite's word on the file itself counts: a check that ran and found something, or a
    // failure that says the file is not a database or is malformed. A check that could not run
    // (the file busy, locked, out of memory) says nothing about the file.
    if (m_dataBase->isDamaged()) {
        return FileVerdict::Damaged;
    }
    std::string verdict;
    bool ran = eachRow(*m_dataBase, "PRAGMA quick_check", [&](const kit::SqliteStatement& row) {
        if (verdict.empty()) {
            verdict = row.columnText(0);
        }
    });
    if (m_dataBase->isDamaged() || (ran && verdict != "ok")) {
        return FileVerdict::Damaged;
    }
    return ran ? FileVerdict::Sound : FileVerdict::Unknown;
}

void MMDBManager::setDamagedFileAside() {
    std::string path = m_path;
    closeDataBase();
    setFileAside(path, SideFilesGo::Along);
}

bool MMDBManager::setAsideUnlessFile(const std::string& path) {
    // A link in the file's place would lead the app's tables into whatever file it names; a folder
    // or a pipe there would never hold them.
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
        return false;
    }
    setFileAside(path, SideFilesGo::Along);
    return true;
}

bool MMDBManager::setAsideUnusableSideFiles(const std::string& path) {
    // Each alone: a log that holds committed rows stays beside its database when only the log's
    // index is at fault (SQLite makes the index again from the log). A log or journal with a second
    // name (a home restored from link-based snapshots) holds rows: the opening copies it to a file
    // of its own instead.
    using kit::SqliteDatabase;
    for (const char* suffix : kit::SqliteDatabase::SideFileSuffixes) {
        SqliteDatabase::SideFileCheck check = SqliteDatabase::checkSideFile(path + suffix);
        bool unusable =
            check.verdict == SqliteDatabase::SideFile::NotItsOwn ||
            (check.verdict == SqliteDatabase::SideFile::SecondName && !SqliteDatabase::sideFileHoldsRows(suffix));
        if (unusable) {
            setFileAside(path + suffix, SideFilesGo::Stay);
        } else if (check.verdict == SqliteDatabase::SideFile::CannotTell) {
            // A passing failure (too many open files, no memory) says nothing of the file, and a log
            // moved away would take its committed rows with it: nothing moves, nothing opens.
            std::fprintf(stderr, "store: the database was not opened: its %s could not be looked at: %s\n", suffix,
                         check.error.message().c_str());
            return false;
        }
    }
    return true;
}

bool MMDBManager::closeDataBase() {
    if (!m_dataBase) {
        return true;
    }
    bool closed = m_dataBase->close();
    m_dataBase.reset();
    m_path.clear();
    m_storedPath.clear();
    m_logPending = false;
    m_readingOnly = false;
    return closed;
}

bool MMDBManager::openDataBase() {
    // Inside an operation's transaction the connection stays what it is; a damaged file is dealt
    // with by the next operation. The stored path was checked when the connection opened and is
    // checked again only when the setting changes: operations run by the hundred on a list page.
    if (m_dataBase && m_dataBase->inTransaction()) {
        return true;
    }
    std::string stored = kit::AppContext::current().settings().stringForKey(DBFilePathKey);
    if (m_dataBase && !m_dataBase->isDamaged() && stored == m_storedPath) {
        return true;
    }
    if (m_dataBase && m_dataBase->isDamaged()) {
        replaceDamagedFile();
        return m_dataBase != nullptr;
    }
    // Only a file inside this home's Documents folder is ever opened (and so repaired or set
    // aside): a path left by a copied home or planted in the settings names someone else's file.
    bool usable = !stored.empty() && kit::isPathInsideFolder(stored, storeDocumentPath()) && kit::fileExists(stored);
    if (m_dataBase && usable && stored == m_path) {
        m_storedPath = stored;
        return true;
    }
    if (!openConnection(usable ? stored : createDataBasePath())) {
        return false;
    }
    if (m_dataBase->isDamaged()) {
        replaceDamagedFile();
    }
    return m_dataBase != nullptr;
}

bool MMDBManager::openConnection(std::string path, bool forWriting) {
    // Closed before a new file takes the name, so the old connection's journal cannot reach it.
    closeDataBase();
    if (!m_unfinishedCopiesRemoved) {
        // A launch killed while it copied a file to give it a name of its own left the partial copy.
        for (const std::filesystem::path& place : kit::SqliteDatabase::filesHoldingRows(path)) {
            kit::removeUnfinishedWrites(place);
        }
        m_unfinishedCopiesRemoved = true;
    }
    if (setAsideUnlessFile(path)) {
        path = createDataBasePath();
    }
    // Looked at before SQLite opens the database, which would follow a linked side file into
    // another program's file, wait forever on a pipe, or fail every statement on a folder.
    if (!setAsideUnusableSideFiles(path)) {
        return false;
    }
    if (!haveOwnNames(path, forWriting)) {
        return openAsItIs(path);
    }
    std::string failure;
    m_dataBase = kit::SqliteDatabase::open(path, &failure);
    if (!m_dataBase) {
        std::fprintf(stderr, "store: the database file could not be opened: %s\n", failure.c_str());
        return false;
    }
    m_path = path;
    m_storedPath = kit::AppContext::current().settings().stringForKey(DBFilePathKey);
    m_logPending = !switchToLog();
    if (m_logPending && !canRead() && !m_dataBase->lastFailureWasLock() && !m_dataBase->isDamaged()) {
        return openForReadingOnly();
    }
    return true;
}

bool MMDBManager::haveOwnNames(const std::string& path, bool forWriting) {
    if (m_copyFailed && !(forWriting && copyMayWorkNow(path))) {
        return false;
    }
    std::error_code error = kit::SqliteDatabase::giveOwnNames(path);
    m_copyFailed = bool(error);
    if (error) {
        std::fprintf(stderr,
                     "store: a file of the database has a second name and no copy of its own could be made (%s): "
                     "its rows are read as they are, and writes fail\n",
                     error.message().c_str());
    }
    return !error;
}

bool MMDBManager::copyMayWorkNow(const std::string& path) {
    // Only with room for the whole of it: on a disk that stays nearly full, a copy would fill the disk
    // at every write and be deleted again.
    std::optional<kit::DiskRoom> room = kit::roomOnDisk(path);
    return room && room->files > 0 && room->bytes >= kit::SqliteDatabase::bytesToGiveOwnNames(path);
}

bool MMDBManager::openAsItIs(const std::string& path) {
    std::string failure;
    m_dataBase = kit::SqliteDatabase::open(path, &failure, kit::SqliteDatabase::Access::ReadOnlyMakingNoFile);
    if (!m_dataBase || !canRead()) {
        std::fprintf(stderr, "store: the database file could not be read as it is: %s\n",
                     m_dataBase ? m_dataBase->lastError().c_str() : failure.c_str());
        closeDataBase();
        return false;
    }
    m_path = path;
    m_storedPath = kit::AppContext::current().settings().stringForKey(DBFilePathKey);
    m_readingOnly = true;
    return true;
}

bool MMDBManager::switchToLog() {
    // Commits write the log without waiting for the disk: a killed process loses nothing
    // committed, a power cut at most the last commits. A file that could not be switched (held by
    // another program past the wait, a full disk) keeps SQLite's safer default until the next
    // write tries again.
    return runStatement(*m_dataBase, "PRAGMA journal_mode=WAL") &&
           runStatement(*m_dataBase, "PRAGMA synchronous=NORMAL");
}

bool MMDBManager::canRead() {
    kit::SqliteStatement* probe = m_dataBase->prepare("SELECT count(*) FROM sqlite_master");
    bool read = probe != nullptr && probe->step() == kit::SqliteStatement::StepResult::Row;
    if (read) {
        probe->reset();
    }
    return read;
}

bool MMDBManager::openForReadingOnly() {
    // A file in log mode is read through the log and the log's shared index, files of their own
    // that a full disk may have no room for: every read would fail, and the stored rows would list
    // empty. A connection that keeps the file to itself (one program per home does anyway) keeps
    // the index in its own memory and needs no new room to read. Where not even the log can be made
    // (no free inode), the file and its log are read as they are, making no file. A write on either
    // fails as on any full disk, and the next write after it opens the shared way again.
    std::string path = m_path;
    m_dataBase.reset();
    m_dataBase = kit::SqliteDatabase::open(path);
    if (m_dataBase && runStatement(*m_dataBase, "PRAGMA locking_mode=EXCLUSIVE") && canRead()) {
        m_readingOnly = true;
        return true;
    }
    closeDataBase();
    return openAsItIs(path);
}

bool MMDBManager::openForWriting() {
    if (!openDataBase()) {
        return false;
    }
    // What could not be set up when the connection opened (the log, a table: a full disk, a lock
    // held past the wait) is tried again here, at writes only: reads do as it is, and on a disk
    // that stays full each write costs one more try, never a loop of them.
    if (m_dataBase->inTransaction()) {
        return true;
    }
    if (m_readingOnly) {
        // Files read as they are because no copy of their own could be made stay so until there may
        // be room for one: the write fails on them and is told.
        if ((!m_copyFailed || copyMayWorkNow(m_path)) && !openConnection(m_path, true)) {
            return false;
        }
    } else if (m_logPending) {
        m_logPending = !switchToLog();
    }
    if (m_tablesPending) {
        makeTables();
    }
    return true;
}

void MMDBManager::replaceDamagedFile() {
    m_tablesPending = true;
    setDamagedFileAside();
    if (openConnection(createDataBasePath())) {
        makeTables();
    }
}

bool MMDBManager::eraseTable(const std::string& table) {
    const std::vector<std::string>& names = tableNames();
    if (std::find(names.begin(), names.end(), table) == names.end() || !openForWriting()) {
        return false;
    }
    bool erased = runStatement(*m_dataBase, "DELETE FROM " + table);
    return erased;
}

bool MMDBManager::isTableOK(const std::string& table) {
    return m_dataBase && m_dataBase->tableExists(table);
}

// Shops and mall attributes -------------------------------------------------------------------

void MMDBManager::insertShopArray(const std::vector<std::shared_ptr<ShopModel>>& shops) {
    if (!openForWriting()) {
        return;
    }
    replaceRows(*m_dataBase, "DELETE FROM ShopTable", shops, [](kit::SqliteDatabase& dataBase, const ShopModel& shop) {
        // A second row for the same shop keeps the first one, as the table's key always did.
        return runStatement(
            dataBase,
            "INSERT OR IGNORE INTO ShopTable (shopID, shopName, shopIntro, bigLogo, tinyLogo, validNum, frequency, "
            "isFollowed, first_image, first_intro, latestGoodsId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            shop.shopID, shop.shopName, shop.shopIntro, shop.bigLogo, shop.tinyLogo, shop.valid_num, shop.followNum,
            shop.isFollowed, shop.first_image, kit::percentEncode(shop.first_intro), shop.latestGoodsId);
    });
}

std::vector<std::shared_ptr<ShopModel>> MMDBManager::readShops(const std::string& query) {
    std::vector<std::shared_ptr<ShopModel>> shops;
    if (!openDataBase()) {
        return shops;
    }
    eachRow(*m_dataBase, query, [&](const kit::SqliteStatement& row) {
        std::shared_ptr<ShopModel> shop = ShopModel::initShop();
        shop->shopID = row.columnInteger(0);
        shop->shopName = row.columnText(1);
        shop->shopIntro = row.columnText(2);
        shop->bigLogo = row.columnText(3);
        shop->tinyLogo = row.columnText(4);
        shop->valid_num = row.columnInteger(5);
        shop->followNum = row.columnInteger(6);
        shop->isFollowed = row.columnInteger(7) != 0;
        shop->first_image = row.columnText(8);
        std::string intro = row.columnText(9);
        shop->first_intro = kit::percentDecode(intro).value_or(intro);
        shop->latestGoodsId = row.columnInteger(10);
        shops.push_back(std::move(shop));
    });
    return shops;
}

namespace {
constexpr const char* ShopColumns = "SELECT shopID, shopName, shopIntro, bigLogo, tinyLogo, validNum, frequency, "
                                    "isFollowed, first_image, first_intro, latestGoodsId FROM ShopTable";
}

std::vector<std::shared_ptr<ShopModel>> MMDBManager::getShopArray() {
    return readShops(std::string(ShopColumns) + " ORDER BY shopID");
}

std::vector<std::shared_ptr<ShopModel>> MMDBManager::getFollowArray() {
    return readShops(std::string(ShopColumns) + " WHERE isFollowed > 0 ORDER BY shopID");
}

void MMDBManager::insertShopAttArray(const std::vector<std::shared_ptr<RealShopModel>>& attributes) {
    if (!openForWriting()) {
        return;
    }
    replaceRows(*m_dataBase, "DELETE FROM kShopAttributeTable", attributes,
                [](kit::SqliteDatabase& dataBase, const RealShopModel& shop) {
                    return runStatement(dataBase,
                                        "INSERT INTO kShopAttributeTable (shopID, shopName, loginUrl, backMoney, "
                                        "goodsPay, supPostagePrice, tryCenterUrl) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                        shop.shopID, shop.shopName, shop.loginUrl, shop.backMoney, shop.goodsPay,
                                        shop.supPostagePrice, shop.tryCenterUrl);
                });
}

// Goods reminders -----------------------------------------------------------------------------

bool MMDBManager::insertOneNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods || !openForWriting()) {
        return false;
    }
    std::string shopLogo = goods->shopModel ? goods->shopModel->tinyLogo : std::string();
    std::string shopName = goods->shopModel ? goods->shopModel->shopName : std::string();
    // A goods item reminded before keeps its first row.
    return runStatement(*m_dataBase,
                        "INSERT OR IGNORE INTO GoodsNoticeTable (goodsID, fireTime, endTime, price, markPrice, "
                        "goodsTitle, goodsImage, goodsShopLogo, goodsShopName, goodsShopActivitiy, goodsNewUrl) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        goods->feed_id, goods->publish_time, goods->goods_endtime, goods->price, goods->marketPrice,
                        goods->title, goods->goods_image, shopLogo, shopName, goods->activityname,
                        goods->goods_new_url);
}

bool MMDBManager::replaceNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods || !openForWriting()) {
        return false;
    }
    return inTransaction(*m_dataBase, [&] {
        return runStatement(*m_dataBase, "DELETE FROM GoodsNoticeTable WHERE goodsID = ?", goods->feed_id) &&
               insertOneNoticeOfGoods(goods);
    });
}

bool MMDBManager::existNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods) {
    bool found = false;
    if (!goods || !openDataBase()) {
        return found;
    }
    eachRow(
        *m_dataBase, "SELECT goodsID FROM GoodsNoticeTable WHERE goodsID = ?",
        [&](const kit::SqliteStatement&) { found = true; }, goods->feed_id);
    return found;
}

bool MMDBManager::deleteNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods || !openForWriting()) {
        return false;
    }
    return runStatement(*m_dataBase, "DELETE FROM GoodsNoticeTable WHERE goodsID = ?", goods->feed_id);
}

void MMDBManager::deleteNoticeOfOutdated() {
    if (!openForWriting()) {
        return;
    }
    auto limit = static_cast<int64_t>(std::floor(kit::AppContext::current().now() + NoticeLeadSeconds));
    runStatement(*m_dataBase, "DELETE FROM GoodsNoticeTable WHERE fireTime <= ?", limit);
}

kit::Value MMDBManager::getNoticesOfGoods() {
    kit::Value notices = kit::Value::array();
    if (!openDataBase()) {
        return notices;
    }
    eachRow(*m_dataBase,
            "SELECT goodsID, fireTime, endTime, price, markPrice, goodsTitle, goodsImage, goodsShopLogo, "
            "goodsShopName, goodsShopActivitiy, goodsNewUrl FROM GoodsNoticeTable",
            [&](const kit::SqliteStatement& row) {
                notices.push_back({{"goodsID", row.columnInteger(0)},
                                   {"fireTime", row.columnDouble(1)},
                                   {"endTime", row.columnDouble(2)},
                                   {"price", row.columnDouble(3)},
                                   {"markPrice", row.columnDouble(4)},
                                   {"title", row.columnText(5)},
                                   {"goodsImage", row.columnText(6)},
                                   {"goodsShopLogo", row.columnText(7)},
                                   {"goodsShopName", row.columnText(8)},
                                   {"goodsShopActivity", row.columnText(9)},
                                   {"goodsNewUrl", row.columnText(10)}});
            });
    return notices;
}

// Sale slots ----------------------------------------------------------------------------------

void MMDBManager::insertOnePromInfo(int64_t hour, double startTime) {
    if (existPromInfoWithID(hour)) {
        updateOnePromInfo(hour, startTime);
        return;
    }
    if (!openForWriting()) {
        return;
    }
    runStatement(*m_dataBase, "INSERT INTO PromTable (promID, promTime, isSet) VALUES (?, ?, ?)", hour,
                 static_cast<int64_t>(startTime), int64_t{1});
}

void MMDBManager::updateOnePromInfo(int64_t hour, double startTime) {
    if (!openForWriting()) {
        return;
    }
    runStatement(*m_dataBase, "UPDATE PromTable SET promTime = ? WHERE promID = ?", static_cast<int64_t>(startTime),
                 hour);
}

bool MMDBManager::existPromInfoOfTodayWithNoticeModel(int64_t hour) {
    auto recorded = static_cast<double>(timeIntervalWithPromID(hour));
    return !kit::isSameDay(recorded, kit::AppContext::current().now());
}

bool MMDBManager::existPromInfoWithID(int64_t hour) {
    bool found = false;
    if (!openDataBase()) {
        return found;
    }
    eachRow(
        *m_dataBase, "SELECT promID FROM PromTable WHERE promID = ?",
        [&](const kit::SqliteStatement&) { found = true; }, hour);
    return found;
}

uint64_t MMDBManager::timeIntervalWithPromID(int64_t hour) {
    std::optional<int64_t> time;
    if (!openDataBase()) {
        return 0;
    }
    eachRow(
        *m_dataBase, "SELECT promTime FROM PromTable WHERE promID = ?",
        [&](const kit::SqliteStatement& row) {
            if (!time) {
                time = row.columnInteger(0);
            }
        },
        hour);
    return static_cast<uint64_t>(std::max<int64_t>(time.value_or(0), 0));
}

// Disliked goods ------------------------------------------------------------------------------

void MMDBManager::insertOneDislikeOfGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& reason) {
    if (!goods) {
        return;
    }
    if (!openForWriting()) {
        return;
    }
    inTransaction(*m_dataBase, [&] {
        if (getNumberOfTable() > DislikeCap) {
            if (std::optional<std::string> oldest = getFirstGoodsID()) {
                deleteDislikeOfGoods(*oldest);
            }
        }
        return runStatement(*m_dataBase, "INSERT INTO kDislikeGoodsTable (goodsID, goodsTitle, reson) VALUES (?, ?, ?)",
                            goodsIDText(*goods), goods->title, reason);
    });
}

bool MMDBManager::existDislikeOfGoods(const std::shared_ptr<GoodsModel>& goods) {
    bool found = false;
    if (!goods || !openDataBase()) {
        return found;
    }
    eachRow(
        *m_dataBase, "SELECT goodsID FROM kDislikeGoodsTable WHERE goodsID = ? LIMIT 1",
        [&](const kit::SqliteStatement&) { found = true; }, goodsIDText(*goods));
    return found;
}

std::unordered_set<std::string> MMDBManager::dislikedGoodsIDs() {
    std::unordered_set<std::string> ids;
    if (!openDataBase()) {
        return ids;
    }
    eachRow(*m_dataBase, "SELECT goodsID FROM kDislikeGoodsTable",
            [&](const kit::SqliteStatement& row) { ids.insert(row.columnText(0)); });
    return ids;
}

bool MMDBManager::isDislikedIn(const std::unordered_set<std::string>& disliked, const GoodsModel& goods) {
    return !disliked.empty() && disliked.contains(goodsIDText(goods));
}

int64_t MMDBManager::getNumberOfTable() {
    int64_t count = 0;
    if (!openDataBase()) {
        return count;
    }
    eachRow(*m_dataBase, "SELECT count(*) FROM kDislikeGoodsTable",
            [&](const kit::SqliteStatement& row) { count = row.columnInteger(0); });
    return count;
}

std::optional<std::string> MMDBManager::getFirstGoodsID() {
    std::optional<std::string> first;
    if (!openDataBase()) {
        return first;
    }
    eachRow(*m_dataBase, "SELECT goodsID FROM kDislikeGoodsTable ORDER BY rowid LIMIT 1",
            [&](const kit::SqliteStatement& row) { first = row.columnText(0); });
    return first;
}

void MMDBManager::deleteDislikeOfGoods(const std::string& goodsID) {
    if (!openForWriting()) {
        return;
    }
    runStatement(*m_dataBase, "DELETE FROM kDislikeGoodsTable WHERE goodsID = ?", goodsID);
}

// Read articles and comment counts ------------------------------------------------------------

void MMDBManager::insertOneReadArticle(const std::shared_ptr<ArticleModel>& article) {
    if (!article || !openForWriting()) {
        return;
    }
    runStatement(*m_dataBase, "INSERT INTO kReadArticleTable (articleID, title) VALUES (?, ?)", article->article_id,
                 article->article_title);
}

bool MMDBManager::articleIsRead(const std::shared_ptr<ArticleModel>& article) {
    bool found = false;
    if (!article || !openDataBase()) {
        return found;
    }
    eachRow(
        *m_dataBase, "SELECT articleID FROM kReadArticleTable WHERE articleID = ? LIMIT 1",
        [&](const kit::SqliteStatement&) { found = true; }, article->article_id);
    return found;
}

void MMDBManager::insertOneArtCommemnt(const std::shared_ptr<ArticleModel>& article) {
    if (!article) {
        return;
    }
    if (existArticleWithArtID(article->article_id)) {
        updateOneArt(article);
        return;
    }
    if (!openForWriting()) {
        return;
    }
    runStatement(*m_dataBase,
                 "INSERT INTO kArtCommemntNUMTable (articleID, artTitle, artCommemntNUM, artUdpTime) "
                 "VALUES (?, ?, ?, ?)",
                 article->article_id, article->article_title, article->comment_num, wholeSecondsNow());
}

void MMDBManager::updateOneArt(const std::shared_ptr<ArticleModel>& article) {
    if (!article || !openForWriting()) {
        return;
    }
    runStatement(*m_dataBase, "UPDATE kArtCommemntNUMTable SET artCommemntNUM = ?, artUdpTime = ? WHERE articleID = ?",
                 article->comment_num, wholeSecondsNow(), article->article_id);
}

int64_t MMDBManager::getLastCommentNumWithArtID(const std::string& articleID) {
    int64_t count = 0;
    if (!openDataBase()) {
        return count;
    }
    eachRow(
        *m_dataBase, "SELECT artCommemntNUM FROM kArtCommemntNUMTable WHERE articleID = ? LIMIT 1",
        [&](const kit::SqliteStatement& row) { count = row.columnInteger(0); }, articleID);
    return count;
}

bool MMDBManager::existArticleWithArtID(const std::string& articleID) {
    bool found = false;
    if (!openDataBase()) {
        return found;
    }
    eachRow(
        *m_dataBase, "SELECT articleID FROM kArtCommemntNUMTable WHERE articleID = ? LIMIT 1",
        [&](const kit::SqliteStatement&) { found = true; }, articleID);
    return found;
}

// Statistics counters -------------------------------------------------------------------------

void MMDBManager::insertPV(const StatTables& tables, const std::shared_ptr<PVModel>& pv) {
    if (!pv) {
        return;
    }
    if (std::shared_ptr<PVModel> stored = getPV(tables, pv->pvID)) {
        pv->pvCnt = stored->pvCnt + pv->pvCnt;
        updatePV(tables, pv);
        return;
    }
    if (!openForWriting()) {
        return;
    }
    runStatement(*m_dataBase, std::string("INSERT INTO ") + tables.pv + " (pvID, pvCnt, lastTime) VALUES (?, ?, ?)",
                 pv->pvID, pv->pvCnt, wholeSecondsNow());
}

std::shared_ptr<PVModel> MMDBManager::getPV(const StatTables& tables, const std::string& pvID) {
    std::shared_ptr<PVModel> found;
    if (!openDataBase()) {
        return found;
    }
    eachRow(
        *m_dataBase, std::string("SELECT pvCnt, lastTime FROM ") + tables.pv + " WHERE pvID = ? ORDER BY kID LIMIT 1",
        [&](const kit::SqliteStatement& row) {
            found = std::make_shared<PVModel>();
            found->pvID = pvID;
            found->pvCnt = row.columnInteger(0);
            found->pvLastUdp = row.columnInteger(1);
        },
        pvID);
    return found;
}

void MMDBManager::updatePV(const StatTables& tables, const std::shared_ptr<PVModel>& pv) {
    if (!pv || !openForWriting()) {
        return;
    }
    runStatement(*m_dataBase, std::string("UPDATE ") + tables.pv + " SET pvCnt = ?, lastTime = ? WHERE pvID = ?",
                 pv->pvCnt, wholeSecondsNow(), pv->pvID);
}

void MMDBManager::insertPos(const StatTables& tables, const std::shared_ptr<PosModel>& pos) {
    if (!pos) {
        return;
    }
    if (std::shared_ptr<PosModel> stored = getPos(tables, pos->posID)) {
        pos->posCnt = stored->posCnt + pos->posCnt;
        updatePos(tables, pos);
        return;
    }
    if (!openForWriting()) {
        return;
    }
    runStatement(*m_dataBase,
                 std::string("INSERT INTO ") + tables.pos + " (pvID, posID, posCnt, lastTime) VALUES (?, ?, ?, ?)",
                 pos->pvID, pos->posID, pos->posCnt, wholeSecondsNow());
}

std::shared_ptr<PosModel> MMDBManager::getPos(const StatTables& tables, const std::string& posID) {
    std::shared_ptr<PosModel> found;
    if (!openDataBase()) {
        return found;
    }
    eachRow(
        *m_dataBase,
        std::string("SELECT pvID, posCnt, lastTime FROM ") + tables.pos + " WHERE posID = ? ORDER BY kID LIMIT 1",
        [&](const kit::SqliteStatement& row) {
            found = std::make_shared<PosModel>();
            found->pvID = row.columnText(0);
            found->posID = posID;
            found->posCnt = row.columnInteger(1);
            found->posLastUdp = row.columnInteger(2);
        },
        posID);
    return found;
}

void MMDBManager::updatePos(const StatTables& tables, const std::shared_ptr<PosModel>& pos) {
    if (!pos || !openForWriting()) {
        return;
    }
    // A position stays under the page it was first counted on.
    runStatement(*m_dataBase, std::string("UPDATE ") + tables.pos + " SET posCnt = ?, lastTime = ? WHERE posID = ?",
                 pos->posCnt, wholeSecondsNow(), pos->posID);
}

std::vector<std::shared_ptr<PVModel>> MMDBManager::getPVArray(const StatTables& tables) {
    std::vector<std::shared_ptr<PVModel>> pages;
    if (!openDataBase()) {
        return pages;
    }
    eachRow(*m_dataBase, std::string("SELECT pvID, pvCnt, lastTime FROM ") + tables.pv + " ORDER BY kID",
            [&](const kit::SqliteStatement& row) {
                auto page = std::make_shared<PVModel>();
                page->pvID = row.columnText(0);
                page->pvCnt = row.columnInteger(1);
                page->pvLastUdp = row.columnInteger(2);
                pages.push_back(std::move(page));
            });
    for (const std::shared_ptr<PVModel>& page : pages) {
        eachRow(
            *m_dataBase,
            std::string("SELECT posID, posCnt, lastTime FROM ") + tables.pos + " WHERE pvID = ? ORDER BY kID",
            [&](const kit::SqliteStatement& row) {
                auto position = std::make_shared<PosModel>();
                position->pvID = page->pvID;
                position->posID = row.columnText(0);
                position->posCnt = row.columnInteger(1);
                position->posLastUdp = row.columnInteger(2);
                page->posArray.push_back(std::move(position));
            },
            page->pvID);
    }
    return pages;
}

void MMDBManager::insertOnePVModel(const std::shared_ptr<PVModel>& pv) {
    insertPV({MainPV, MainPos}, pv);
}
void MMDBManager::insertOneCachePVModel(const std::shared_ptr<PVModel>& pv) {
    insertPV({CachePV, CachePos}, pv);
}
std::shared_ptr<PVModel> MMDBManager::getOnePVModel(const std::string& pvID) {
    return getPV({MainPV, MainPos}, pvID);
}
std::shared_ptr<PVModel> MMDBManager::getOneCachePVModel(const std::string& pvID) {
    return getPV({CachePV, CachePos}, pvID);
}
void MMDBManager::updatePvModel(const std::shared_ptr<PVModel>& pv) {
    updatePV({MainPV, MainPos}, pv);
}
void MMDBManager::updateCachePvModel(const std::shared_ptr<PVModel>& pv) {
    updatePV({CachePV, CachePos}, pv);
}
void MMDBManager::insertOnePosModel(const std::shared_ptr<PosModel>& pos) {
    insertPos({MainPV, MainPos}, pos);
}
void MMDBManager::insertOneCachePosModel(const std::shared_ptr<PosModel>& pos) {
    insertPos({CachePV, CachePos}, pos);
}
std::shared_ptr<PosModel> MMDBManager::getOnePosModel(const std::string& posID) {
    return getPos({MainPV, MainPos}, posID);
}
std::shared_ptr<PosModel> MMDBManager::getOneCachePosModel(const std::string& posID) {
    return getPos({CachePV, CachePos}, posID);
}
void MMDBManager::updatePosModel(const std::shared_ptr<PosModel>& pos) {
    updatePos({MainPV, MainPos}, pos);
}
void MMDBManager::updateCachePosModel(const std::shared_ptr<PosModel>& pos) {
    updatePos({CachePV, CachePos}, pos);
}
std::vector<std::shared_ptr<PVModel>> MMDBManager::getComPVArray() {
    return getPVArray({MainPV, MainPos});
}
std::vector<std::shared_ptr<PVModel>> MMDBManager::getCachePVArray() {
    return getPVArray({CachePV, CachePos});
}

void MMDBManager::eraseTableStaTable(bool mainPair) {
    StatTables tables = mainPair ? StatTables{MainPV, MainPos} : StatTables{CachePV, CachePos};
    if (!openForWriting()) {
        return;
    }
    inTransaction(*m_dataBase, [&] {
        return runStatement(*m_dataBase, std::string("DELETE FROM ") + tables.pv) &&
               runStatement(*m_dataBase, std::string("DELETE FROM ") + tables.pos);
    });
}
