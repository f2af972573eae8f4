#include "FreeRoom.h"

#include "kit/base/Sqlite.h"

#include <string>

namespace devserver {

namespace {

constexpr int64_t WorthGivingBack = 4 << 20;
// The pages a step gives back: four megabytes of 4 KiB pages, most of them free pages at the end of
// the file, which cost nothing to give back.
constexpr int PagesInAStep = 1024;
// How long settling the log may hold up another server's write.
constexpr int SettlingWaitMs = 200;
// SQLite's auto_vacuum value of a file that gives room back when asked (incremental_vacuum).
constexpr int64_t IncrementalVacuum = 2;

} // namespace

bool FreeRoom::worthGivingBack() const {
    return freeBytes * 4 >= fileBytes && freeBytes >= WorthGivingBack;
}

std::optional<FreeRoom> freeRoomOf(kit::SqliteDatabase& database) {
    std::optional<int64_t> pageSize = database.integer("PRAGMA page_size");
    std::optional<int64_t> pages = database.integer("PRAGMA page_count");
    std::optional<int64_t> free = database.integer("PRAGMA freelist_count");
    std::optional<int64_t> mode = database.integer("PRAGMA auto_vacuum");
    if (!pageSize || !pages || !free || !mode) {
        return std::nullopt;
    }
    return FreeRoom{*pages * *pageSize, *free * *pageSize, *mode == IncrementalVacuum};
}

bool giveBackStep(kit::SqliteDatabase& database, const FreeRoom& room) {
    if (room.inSteps) {
        return database.execute("PRAGMA incremental_vacuum(" + std::to_string(PagesInAStep) + ")");
    }
    return database.execute("PRAGMA auto_vacuum = INCREMENTAL") && database.execute("VACUUM");
}

void settleLog(kit::SqliteDatabase& database) {
    database.execute("PRAGMA busy_timeout = " + std::to_string(SettlingWaitMs));
    database.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    database.execute("PRAGMA busy_timeout = " + std::to_string(kit::SqliteDatabase::BusyTimeout.count()));
}

} // namespace devserver
