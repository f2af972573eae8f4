#pragma once
// The free pages of a kept state's file (those the records and pictures it held took), given back to
// the disk a step at a time, each step a change of its own: a kill leaves whole steps, the next start
// going on from there, and other servers on the file go on between them. A file is first made to
// give room back in steps by one rebuild, which copies its records alone (its pictures are kept in a
// folder of their own, PictureFiles.h): it holds the file for as long as those take to copy.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

struct FreeRoom {
    int64_t fileBytes = 0;
    int64_t freeBytes = 0;
    // Whether the file gives room back in steps.
    bool inSteps = false;

    // A quarter of the file or more, and at least a few megabytes.
    bool worthGivingBack() const;
    // What the next step writes beside the file, at most: the rebuild's copy of what the file holds
    // besides its free room (in the log), nothing much for a step.
    int64_t bytesWrittenByAStep() const;
};

// Nothing when it could not be read.
std::optional<FreeRoom> freeRoomOf(kit::SqliteDatabase& database);

// Gives back a step of the room (a few megabytes), or makes the file give it back in steps; false when
// that failed (the database's last error says why), nothing given back. Taken in the connection's turn
// (kit::SqliteDatabase::inTurn), with the room it was read in.
bool giveBackStep(kit::SqliteDatabase& database, const FreeRoom& room);

// Copies the log into the file, which a file that gave room back needs to shrink, and cuts the log
// back to its usual size: as far as it can without making another server's write wait more than a
// moment; the rest is done as the log next starts over.
void settleLog(kit::SqliteDatabase& database);

} // namespace devserver
