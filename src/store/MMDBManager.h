#pragma once
// The app's one local database, "Zorva.db" in Documents: the followed shops and mall attributes, goods
// reminders and sale slots, disliked goods, read articles and comment counts, and the statistics
// counters waiting for upload. One connection serves the run: opened by the first operation, closed
// when the app goes to the background and opened again by the next operation; each operation is its
// own transaction. A statement waits a while for a lock another connection holds; one that still fails
// is told on stderr with what it was for (a failed read is no row, a failed write is dropped) and a
// table is never left half replaced. A file SQLite itself finds damaged is set aside as
// "Zorva.db.damaged" (then ".damaged.2" ..., the newest three kept) and a new one made, and so is
// whatever else than a regular file is found in the file's place: a link (it is never followed), a
// folder, a pipe; a file that is only busy is never set aside. The file, its log and its journal are
// copied to files of their own where they have a second name (a home restored from link-based
// snapshots), so that the rows they hold are kept and the other name is never written; where no copy
// can be made (a full disk, no free inode, a read-only folder), the rows are read from the files as
// they are, through no lock and writing nothing, writes fail and are told, and the copy is tried again
// only by a write once the disk may take it, never at every look-up. What a launch killed during a
// copy left is removed at the next launch. A side file of the database (its log, the log's index, its
// journal) that is not a plain file (a link, a folder, a pipe), or an index with a second name, is set
// aside alone before the database opens ("Zorva.db-shm.damaged" and the like), and the database keeps
// its rows; a side file that cannot be looked at for a passing reason fails the opening and moves
// nothing. On a full disk, or one with no free inode, the stored rows are still read and a write fails
// and is told; what could not be set up there (the log, the tables, also at a launch that could not
// open the file at all) is set up at a later write. The folders on the way to it may be links. Every
// value is bound, never written into the statement text.

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kit {
class SqliteDatabase;
}

class ArticleModel;
class GoodsModel;
class PVModel;
class PosModel;
class RealShopModel;
class ShopModel;

class MMDBManager {
public:
    static std::shared_ptr<MMDBManager> sharedManager();

    MMDBManager();
    ~MMDBManager();
    MMDBManager(const MMDBManager&) = delete;
    MMDBManager& operator=(const MMDBManager&) = delete;

    // The 15 tables, in the order they are created.
    static const std::vector<std::string>& tableNames();

    // Documents/"Zorva.db"; writes an empty file there (and remembers it in "DBFilePath") when
    // there is none. Anything but a regular file in its place is set aside first.
    std::string createDataBasePath();
    // Closes the connection and deletes the file with its journals (a new app version starts with
    // a new file).
    void removeDataBase();
    // Makes sure every table exists; creates only the missing ones. A damaged file is replaced.
    void createProductDataBase();
    bool closeDataBase();
    // Makes sure a connection to the file named by "DBFilePath" is open (creating the file when
    // that is not usable); a connection found damaged is replaced. The stored path is checked when
    // a connection opens and when the setting changes, not on every operation, so a file removed
    // under an open connection is noticed when the connection next opens. A stored path outside
    // the app's Documents folder is never used: the default file is.
    bool openDataBase();
    // Empties one of the 15 tables; any other name is refused.
    bool eraseTable(const std::string& table);
    // Whether the table exists, asked on the connection that is open.
    bool isTableOK(const std::string& table);

    // Followed shops and mall attributes.
    void insertShopArray(const std::vector<std::shared_ptr<ShopModel>>& shops);
    std::vector<std::shared_ptr<ShopModel>> getShopArray();
    std::vector<std::shared_ptr<ShopModel>> getFollowArray();
    void insertShopAttArray(const std::vector<std::shared_ptr<RealShopModel>>& attributes);

    // Goods reminders. A reminder row travels as a dictionary with the keys "goodsID", "fireTime",
    // "endTime", "price", "markPrice", "title", "goodsImage", "goodsShopLogo", "goodsShopName",
    // "goodsShopActivity" and "goodsNewUrl" (GoodsModel::initWithDictionary reads it back).
    // True when the goods' row is stored (or was already); false when the store could not write.
    bool insertOneNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods);
    // The goods' row made anew from the goods as it is now, in one transaction: true when it is
    // stored, false when the store could not write it and the former row, if any, stays.
    bool replaceNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods);
    bool existNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods);
    // True when the goods has no row left (it was deleted, or there was none); false when the store
    // could not write and the row stays.
    bool deleteNoticeOfGoods(const std::shared_ptr<GoodsModel>& goods);
    // Drops the reminders whose notification is due: sale start at most 300 s from now. Where the
    // store cannot write they stay until a later call.
    void deleteNoticeOfOutdated();
    kit::Value getNoticesOfGoods();

    // Flash-sale hour slots the user was asked about, by the slot's hour and start time.
    void insertOnePromInfo(int64_t hour, double startTime);
    void updateOnePromInfo(int64_t hour, double startTime);
    // YES unless the slot was recorded with a start time on today's date.
    bool existPromInfoOfTodayWithNoticeModel(int64_t hour);
    bool existPromInfoWithID(int64_t hour);
    uint64_t timeIntervalWithPromID(int64_t hour);

    // Disliked goods: at most 201 rows, the oldest dropped first.
    void insertOneDislikeOfGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& reason);
    bool existDislikeOfGoods(const std::shared_ptr<GoodsModel>& goods);
    // Every disliked goods id at once (the table is small): a page of goods is filtered with one
    // statement instead of one per item.
    std::unordered_set<std::string> dislikedGoodsIDs();
    static bool isDislikedIn(const std::unordered_set<std::string>& disliked, const GoodsModel& goods);
    int64_t getNumberOfTable();
    std::optional<std::string> getFirstGoodsID();
    void deleteDislikeOfGoods(const std::string& goodsID);

    // Read articles and the comment counts last seen.
    void insertOneReadArticle(const std::shared_ptr<ArticleModel>& article);
    bool articleIsRead(const std::shared_ptr<ArticleModel>& article);
    void insertOneArtCommemnt(const std::shared_ptr<ArticleModel>& article);
    void updateOneArt(const std::shared_ptr<ArticleModel>& article);
    int64_t getLastCommentNumWithArtID(const std::string& articleID);
    bool existArticleWithArtID(const std::string& articleID);

    // Statistics counters: the main pair of tables and the cache pair.
    void insertOnePVModel(const std::shared_ptr<PVModel>& pv);
    void insertOneCachePVModel(const std::shared_ptr<PVModel>& pv);
    std::shared_ptr<PVModel> getOnePVModel(const std::string& pvID);
    std::shared_ptr<PVModel> getOneCachePVModel(const std::string& pvID);
    void updatePvModel(const std::shared_ptr<PVModel>& pv);
    void updateCachePvModel(const std::shared_ptr<PVModel>& pv);
    void insertOnePosModel(const std::shared_ptr<PosModel>& pos);
    void insertOneCachePosModel(const std::shared_ptr<PosModel>& pos);
    std::shared_ptr<PosModel> getOnePosModel(const std::string& posID);
    std::shared_ptr<PosModel> getOneCachePosModel(const std::string& posID);
    void updatePosModel(const std::shared_ptr<PosModel>& pos);
    void updateCachePosModel(const std::shared_ptr<PosModel>& pos);
    std::vector<std::shared_ptr<PVModel>> getComPVArray();
    std::vector<std::shared_ptr<PVModel>> getCachePVArray();
    // YES empties the main pair, NO the cache pair.
    void eraseTableStaTable(bool mainPair);

private:
    struct StatTables;
    void insertPV(const StatTables& tables, const std::shared_ptr<PVModel>& pv);
    std::shared_ptr<PVModel> getPV(const StatTables& tables, const std::string& pvID);
    void updatePV(const StatTables& tables, const std::shared_ptr<PVModel>& pv);
    void insertPos(const StatTables& tables, const std::shared_ptr<PosModel>& pos);
    std::shared_ptr<PosModel> getPos(const StatTables& tables, const std::string& posID);
    void updatePos(const StatTables& tables, const std::shared_ptr<PosModel>& pos);
    std::vector<std::shared_ptr<PVModel>> getPVArray(const StatTables& tables);
    std::vector<std::shared_ptr<ShopModel>> readShops(const std::string& query);
    // Opens `path`, or a new file in the default place when `path` is not a regular file; for a write,
    // a copy that failed before is tried again when it may work now.
    bool openConnection(std::string path, bool forWriting = false);
    // Gives the files of the database at `path` names of their own where they have a second one;
    // whether they all have one. A copy that failed is tried again in the same launch only for a
    // write, and only when it may work now.
    bool haveOwnNames(const std::string& path, bool forWriting);
    static bool copyMayWorkNow(const std::string& path);
    // Opens the file and its log for reading as they are, writing nothing through any of their names.
    bool openAsItIs(const std::string& path);
    // openDataBase() for an operation that writes: it first sets up again what could not be set up
    // before (the log, the tables).
    bool openForWriting();
    // Switches the connection to its log; whether it did.
    bool switchToLog();
    bool canRead();
    // Opens the file again for reads that need no new room: as a connection that keeps it to itself,
    // which can read where the log's shared index cannot be made, or where not even the log can be
    // made and none is there, as it is, read only.
    bool openForReadingOnly();
    // Makes the missing tables; one that cannot be made is tried again at the next write.
    void makeTables();
    enum class FileVerdict { Sound, Damaged, Unknown };
    FileVerdict checkFile();
    void setDamagedFileAside();
    // Sets `path` aside when something other than a regular file is there (a link, a folder, a
    // pipe); whether it did.
    static bool setAsideUnlessFile(const std::string& path);
    // Sets aside each side file of the database at `path` that is not its own plain file, alone.
    // False (and told) when one could not be looked at: then nothing has moved.
    static bool setAsideUnusableSideFiles(const std::string& path);
    void replaceDamagedFile();

    std::unique_ptr<kit::SqliteDatabase> m_dataBase;
    // The file the connection is open on.
    std::string m_path;
    // The "DBFilePath" setting as it was when the connection was checked against it.
    std::string m_storedPath;
    // The connection is not in its log (a full disk, a lock held past the wait at its opening).
    bool m_logPending = false;
    // The connection was opened for reading alone (a full disk, no free inode): the next write
    // opens the shared way again.
    bool m_readingOnly = false;
    // A table could not be made; it outlives a connection, as the file does.
    bool m_tablesPending = false;
    // What a launch killed while copying a file of the store left has been removed.
    bool m_unfinishedCopiesRemoved = false;
    // A file of the store has a second name and no copy of its own could be made (a full disk, no free
    // inode, a read-only folder): for the rest of the launch the files are read as they are, and only a
    // write tries the copy again, when the disk has room for it.
    bool m_copyFailed = false;
};
