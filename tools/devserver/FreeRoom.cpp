#include "FreeRoom.h"

#include "kit/base/Sqlite.h"

#include <chrono>
#include <string>

namespace devserver {

namespace {

constexpr int64_t WorthGivingBack = 4 << 20;
// The pages a step gives back: four megabytes of 4 KiB pages, most of them free pages at the end of
// the file, which cost nothing to give back.
constexpr int PagesInAStep = 1024;
// How long settling the log may hold up another server's write.
constexpr auto SettlingWait = std::chrono::milliseconds(200);
// SQLite's auto_vacuum value of a file that gives room back when asked (incremental_vacuum).
constexpr int64_t IncrementalVacuum = 2;

} // namespace

bool FreeRoom::worthGivingBack() const {
    return freeBytes * 4 >= fileBytes && freeBytes >= WorthGivingBack;
}

int64_t FreeRoom::bytesWrittenByAStep() const {
    constexpr int64_t PageBytes = 4096;
    return inSteps ? PagesInAStep * PageBytes : fileBytes - freeBytes;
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
        kit::SqliteTransaction step(database);
        return step.begun() && database.execute("PRAGMA incremental_vacuum(" + std::to_string(PagesInAStep) + ")") &&
               step.commit();
    }
    return database.execute("PRAGMA auto_vacuum = INCREMENTAL") && database.execute("VACUUM");
}

void settleLog(kit::SqliteDatabase& database) {
    const std::chrono::milliseconds wait = database.busyTimeout();
    database.setBusyTimeout(SettlingWait);
    database.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    database.setBusyTimeout(wait);
}

} // namespace devserver
