#pragma once
// The uploaded pictures a kept state holds the ways of earlier versions, carried over to its pictures'
// folder (PictureFiles) a step at a time: those kept among the records (PicturesAmongRecords.h) and
// those kept in the file's own table, as a server of the version before still does on the same file.
// A step reads about a megabyte of them, writes each picture to the folder, then drops them from the
// file in one change: a kill at any moment leaves whole steps (a picture written before its step was
// kept is found written and dropped by the next one), and each picture is served from wherever it is
// at every moment. The file is held only while a step reads and drops, never while it writes the
// pictures, so other servers on the file and the routes go on between and during the steps.

#include "PictureFiles.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

class PicturesCarriedOver {
public:
    // How many pictures there are to carry over; nothing when they could not be counted.
    static std::optional<int64_t> countIn(kit::SqliteDatabase& database);

    enum class Step {
        Moved,
        // Nothing is left that can be carried over (a record that holds no picture stays as it is).
        Done,
        // Why is in the problem: the pictures of the step stay where they were.
        Failed,
    };
    // Carries the next pictures over. `database` is used only while `lock` is held.
    Step step(kit::SqliteDatabase& database, std::recursive_mutex& lock, PictureFiles& files, std::string& problem);

    int64_t moved() const { return m_moved; }
    // The bytes of the pictures moved.
    int64_t movedBytes() const { return m_movedBytes; }

private:
    enum class Source { Records, Table, None };

    Source m_source = Source::Records;
    // Each step goes on after the last picture the one before read, so the steps end whatever the
    // file holds.
    std::string m_after;
    int64_t m_moved = 0;
    int64_t m_movedBytes = 0;
};

} // namespace devserver
