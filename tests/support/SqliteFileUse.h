#pragma once
// What SQLite asks of the disk (the bytes it reads, the syncs it waits for), counted through a file
// system of SQLite's that hands every call on to the system's own: for tests and benchmarks that ask
// how much of a database a piece of code reads, or how often it waits for the disk, whatever
// connection it opens, with no counting in the code itself.

#include <cstdint>

namespace testing_support {

struct SqliteFileUse {
    // Read from the database files, their logs and journals, whether the system had them in memory
    // or not: what SQLite's own cache of pages did not hold.
    int64_t bytesRead = 0;
    int64_t syncs = 0;
};

// Makes the counting file system SQLite's default, once: the connections opened from then on are
// counted, on every thread; those opened before are not. False when SQLite refused it.
bool countSqliteFileUse();
// What the counted connections have asked so far, all of them together.
SqliteFileUse sqliteFileUse();
// What they have asked on the calling thread alone: what a request read while another thread (an
// upkeep) read too.
SqliteFileUse sqliteFileUseOfThisThread();

} // namespace testing_support
