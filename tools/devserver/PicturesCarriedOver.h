#pragma once
// The uploaded pictures a kept state holds the ways of earlier versions, carried over to its pictures'
// folder (PictureFiles) a step at a time: those set apart from the records (PicturesAmongRecords.h),
// those a server of the first version still keeps among them, and those kept in the file's own table,
// as a server of the version before still does on the same file. A step reads a couple of megabytes
// of them, writes each picture to the folder, then drops them from the file in one change: a kill at
// any moment leaves whole steps (a picture written before its step was kept is found written and
// dropped by the next one), and each picture is served from wherever it is at every moment.
//
// It works on a connection of its own (the upkeep's): its reads hold nothing the routes need, and the
// file is held only while a step drops what it moved, a few milliseconds, in its turn with every other
// writer of the file. A file held by another server is waited for, however long, until the upkeep
// stops. The pictures the routes were asked for from the file go first, so that each is read from the
// file only until the next step.

#include "DiskMargin.h"
#include "PictureFiles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

// A picture as a file holds it the ways of earlier versions, read: for a record, its value; for a row
// of the table, its type, time and Base64 bytes. What it holds is made out once the file is let go.
struct PictureAsKept {
    std::string address;
    std::optional<std::string> text;
    bool fromRecords = false;
    std::string type;
    std::optional<int64_t> putAt;
    std::optional<KeptPicture> picture;

    // Makes out the picture the text holds (none where it holds none) and lets the text go.
    void makeOut();
};

class PicturesCarriedOver {
public:
    // How many pictures there are to carry over; nothing when they could not be counted. No picture's
    // bytes are read.
    static std::optional<int64_t> countIn(kit::SqliteDatabase& database);

    // `stopping` is asked while a step waits for the file.
    PicturesCarriedOver(kit::SqliteDatabase& database, PictureFiles& files, std::function<bool()> stopping);

    enum class Step {
        Moved,
        // Nothing is left that can be carried over (a record that holds no picture stays as it is).
        Done,
        // Why is in the problem: the pictures of the step stay where they were.
        Failed,
        // Writing the step's pictures would leave less free room on the disk than it keeps (room()).
        NoRoom,
        // The upkeep stopped while the step waited for the file.
        Stopped,
    };
    // Carries the next pictures over: those of `wanted` that are still in the file, else the next in
    // order.
    Step step(const std::vector<std::string>& wanted, std::string& problem);

    // The pictures this carry-over dropped from the file, and their bytes: one another server carried
    // over meanwhile is its own.
    int64_t moved() const { return m_moved; }
    int64_t movedBytes() const { return m_movedBytes; }
    // The room the last step found, for NoRoom.
    const RoomForWrite& room() const { return m_room; }

    enum class Source { SetApart, Records, Table, None };

private:
    struct Batch {
        Source source;
        std::vector<PictureAsKept> found;
    };
    // The next pictures in order, from the source under way on; nothing when they could not be read.
    std::optional<Batch> readNext();
    std::optional<std::vector<Batch>> readWanted(const std::vector<std::string>& wanted);
    // Drops the batches from the file in one change; the addresses of the pictures dropped, and
    // through `letGo` those a server of the first version let go since they were read.
    std::optional<std::vector<std::string>> drop(const std::vector<Batch>& batches, std::vector<std::string>& letGo);
    // Once the pictures set apart are carried over: their table goes.
    bool dropSetApartTable();
    // Whether a failure was the file held by another server, to be waited for again.
    bool waitsForTheFile() const;

    kit::SqliteDatabase& m_database;
    PictureFiles& m_files;
    std::function<bool()> m_stopping;
    Source m_source = Source::SetApart;
    // Each step goes on after the last picture the one before read, so the steps end whatever the
    // file holds.
    std::string m_after;
    int64_t m_moved = 0;
    int64_t m_movedBytes = 0;
    RoomForWrite m_room;
};

} // namespace devserver
