#include "KeptFile.h"

#include "kit/base/Sqlite.h"

#include <string>

namespace devserver {

bool setUpConnection(kit::SqliteDatabase& database, const std::filesystem::path& folder) {
    // The log lets one server read while another writes, and a kill never leaves half a change.
    // Commits are written to the log without waiting for the disk, as the app's store does: a kill
    // loses nothing committed, a power cut at most the last changes, and a change costs no sync of
    // its own (the disk is synced when the log is copied into the file).
    // A record erased has its own page wiped, but a page let go whole (a large value's) is not written
    // over with zeros as well, which would write all that an erase lets go twice more (the log, then the
    // file) for pages the upkeep gives back to the disk anyway.
    // Every server on the folder, and each one's upkeep, writes in its turn: none that writes all the
    // time keeps the file from another. (Where the folder cannot be held for turns, SQLite's own wait
    // is all there is.)
    database.takeTurnsAt(folder);
    return database.execute("PRAGMA journal_mode=WAL") && database.execute("PRAGMA synchronous=NORMAL") &&
           database.execute("PRAGMA journal_size_limit = " + std::to_string(LogKeptTo)) &&
           database.execute("PRAGMA secure_delete = FAST");
}

} // namespace devserver
