#include "StateUpkeep.h"

#include "DiskMargin.h"
#include "FreeRoom.h"
#include "KeptFile.h"
#include "PicturesCarriedOver.h"

#include "kit/base/Sqlite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace devserver {

namespace {

// How long a statement of the upkeep waits for the file before it looks whether it is to stop, and
// waits again.
constexpr auto UpkeepWait = std::chrono::milliseconds(100);
// How often the upkeep tells how far it is.
constexpr auto ToldEvery = std::chrono::seconds(2);
// What a picture's file takes beyond its bytes, at most, where the room they need is reckoned.
constexpr int64_t FileBytesBeyondAPicture = 8 << 10;

// "213 MB", "3.5 MB", "32 KB".
std::string megabytesText(int64_t bytes) {
    double megabytes = static_cast<double>(bytes) / (1 << 20);
    char text[32];
    if (megabytes < 1) {
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1024);
    } else {
        std::snprintf(text, sizeof text, megabytes < 10 ? "%.1f MB" : "%.0f MB", megabytes);
    }
    return text;
}

std::string picturesText(int64_t count) {
    return std::to_string(count) + (count == 1 ? " picture" : " pictures");
}

std::string logBeside(const std::filesystem::path& file) {
    return file.string() + "-wal";
}

} // namespace

StateUpkeep::StateUpkeep(std::filesystem::path file, PictureFiles& files, Hooks hooks)
    : m_file(std::move(file)), m_files(files), m_hooks(std::move(hooks)) {}

StateUpkeep::~StateUpkeep() = default;

void StateUpkeep::run() {
    std::string problem;
    m_database = kit::SqliteDatabase::open(m_file, &problem);
    if (!m_database || !setUpConnection(*m_database, m_file.parent_path())) {
        say("its upkeep could not open it (" + (m_database ? m_database->lastError() : problem) +
            "): the next start tries again");
        return;
    }
    m_database->setBusyTimeout(UpkeepWait);
    m_files.removeUnfinishedWrites();
    if (carryPicturesOver() && !stopping()) {
        giveBackRoom();
    }
}

bool StateUpkeep::carryPicturesOver() {
    std::optional<int64_t> toMove;
    while (!(toMove = PicturesCarriedOver::countIn(*m_database)) && m_database->lastFailureWasLock() && !stopping()) {
    }
    if (!toMove) {
        if (!stopping()) {
            say("counting the pictures to move failed (" + m_database->lastError() + "): the next start tries again");
        }
        return false;
    }
    if (*toMove == 0) {
        return true;
    }
    // Where the pictures are, they are kept as Base64 text: their bytes are three quarters of what the
    // file holds besides its free room, at most. A move that cannot end is not begun, so the disk is
    // left as it was where there is no room for it.
    std::optional<FreeRoom> file = freeRoomOf(*m_database);
    const int64_t pictureBytes = file ? (file->fileBytes - file->freeBytes) / 4 * 3 : 0;
    const int64_t needed = pictureBytes + *toMove * FileBytesBeyondAPicture + LogKeptTo;
    const RoomForWrite room = roomForWrite(m_files.folder(), uintmax_t(needed), uintmax_t(*toMove));
    const std::string what = "the " + picturesText(*toMove) + " an earlier version kept inside it";
    if (!room.enough) {
        say("moving " + what + " to " + m_files.folder().string() + " needs about " + megabytesText(needed) +
            " of room on its disk, beyond the " + megabytesText(int64_t(room.kept)) +
            " it leaves free there for everything else, and the disk has " + megabytesText(int64_t(room.free)) +
            " free: the pictures stay in the file and are served from there; make " +
            megabytesText(int64_t(room.needed - std::min(room.needed, room.free))) +
            " more free and the next start moves them");
        return false;
    }
    say("moving " + what + " to " + m_files.folder().string() + ", a few at a time while the server answers");

    PicturesCarriedOver carried(*m_database, m_files, m_hooks.stopping);
    std::string problem;
    auto howFar = [&] {
        return "moved " + std::to_string(carried.moved()) + " of " + picturesText(std::max(*toMove, carried.moved())) +
               " (" + megabytesText(carried.movedBytes()) + ")";
    };
    auto told = std::chrono::steady_clock::now();
    for (;;) {
        PicturesCarriedOver::Step step =
            stopping() ? PicturesCarriedOver::Step::Stopped : carried.step(m_hooks.wanted(), problem);
        switch (step) {
        case PicturesCarriedOver::Step::Moved:
            // The log's pages are copied into the file here, a step's few at a time, rather than by
            // whichever connection's commit finds the log long: a route's, which would wait for it.
            m_database->execute("PRAGMA wal_checkpoint(PASSIVE)");
            if (auto now = std::chrono::steady_clock::now(); now - told >= ToldEvery) {
                say(howFar());
                told = now;
            }
            continue;
        case PicturesCarriedOver::Step::Done:
            break;
        case PicturesCarriedOver::Step::Stopped:
            say(howFar() + " before the server stopped: the next start moves the others");
            return false;
        case PicturesCarriedOver::Step::Failed:
            say(howFar() + ", then moving the others failed (" + problem +
                "): they are served from the file, and the next start moves them");
            return false;
        case PicturesCarriedOver::Step::NoRoom:
            say(howFar() + ", then stopped: its disk has " + megabytesText(int64_t(carried.room().free)) +
                " free, and moving the next would leave less than the " + megabytesText(int64_t(carried.room().kept)) +
                " it leaves free there for everything else; the others are served from the file, and once more "
                "room is free the next start moves them");
            return false;
        }
        break;
    }
    if (carried.moved() >= *toMove) {
        say("moved all " + picturesText(carried.moved()) + " (" + megabytesText(carried.movedBytes()) + ")");
    } else {
        say("all its pictures are moved: " + std::to_string(carried.moved()) + " (" +
            megabytesText(carried.movedBytes()) + ") by this server, the other " +
            std::to_string(*toMove - carried.moved()) + " by another server on the same folder");
    }
    return true;
}

void StateUpkeep::giveBackRoom() {
    std::optional<FreeRoom> room = freeRoomOf(*m_database);
    if (!room || !room->worthGivingBack()) {
        std::error_code error;
        if (std::filesystem::file_size(logBeside(m_file), error) > uintmax_t(LogKeptTo) && !error) {
            settleLog(*m_database);
        }
        return;
    }
    say("giving back to the disk the " + megabytesText(room->freeBytes) + " of free room inside it");
    // What this server gave back: each step is read and taken in its turn, so another server giving
    // the room back meanwhile is not counted twice.
    int64_t gaveBack = 0;
    for (;;) {
        // The rebuild copies what the file holds besides its free room, through the log.
        const RoomForWrite disk = roomForWrite(m_file.parent_path(), uintmax_t(room->bytesWrittenByAStep()) * 2, 0);
        if (!disk.enough) {
            say("gave back " + megabytesText(gaveBack) + ", then stopped: giving back the rest needs " +
                megabytesText(room->bytesWrittenByAStep() * 2) + " of room on its disk, beyond the " +
                megabytesText(int64_t(disk.kept)) + " it leaves free there for everything else, and the disk has " +
                megabytesText(int64_t(disk.free)) + " free; the first start with that much free gives it back");
            return;
        }
        if (stopping()) {
            say("gave back " + megabytesText(gaveBack) +
                " before the server stopped: the next start gives back the rest");
            return;
        }
        std::optional<FreeRoom> before;
        std::optional<FreeRoom> after;
        bool stepped = m_database->inTurn([&] {
            before = freeRoomOf(*m_database);
            if (!before || before->freeBytes == 0) {
                return before.has_value();
            }
            after = giveBackStep(*m_database, *before) ? freeRoomOf(*m_database) : std::nullopt;
            return after.has_value();
        });
        if (!stepped) {
            if (m_database->lastFailureWasLock()) {
                continue;
            }
            say("giving back its free room failed (" + m_database->lastError() + "): the next start tries again");
            return;
        }
        if (!after) {
            break;
        }
        gaveBack += before->fileBytes - after->fileBytes;
        // Another server letting pages go as fast as they are given back, or a file that gives none
        // back, ends the steps: the next start goes on.
        if (after->freeBytes == 0 || after->freeBytes >= before->freeBytes) {
            break;
        }
        room = after;
    }
    settleLog(*m_database);
    room = freeRoomOf(*m_database);
    const std::string takes = room ? ": it now takes " + megabytesText(room->fileBytes) : "";
    say(gaveBack > 0 ? "gave back " + megabytesText(gaveBack) + " to the disk" + takes
                     : "another server on the same folder gave its free room back to the disk" + takes);
}

} // namespace devserver
