/*
 * Registers a file system with SQLite that wraps the system's default one and counts reads and
 * syncs on the way through. Opening a file places the system's file object behind a small header
 * whose method table is the counting one; each method then finds the system's object and passes
 * the call on. Counts go both to totals shared by all threads and to a record of the calling
 * thread. countSqliteFileUse() has to run before the connections to be counted are opened.
 */
#include "SqliteFileUse.h"

#include <sqlite3.h>

#include <atomic>

namespace testing_support {

namespace {

std::atomic<int64_t> s_bytesRead{0};
std::atomic<int64_t> s_syncs{0};
// Each thread touches only its own record, so this one needs no atomics.
thread_local SqliteFileUse t_use;
sqlite3_vfs* s_system = nullptr;

// A file of the counting file system: the system's own file follows it in the same memory.
struct CountingFile {
    // Must stay the first member: SQLite hands back a pointer to it, which systemFile() casts to
    // the whole struct.
    sqlite3_file base;
    sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* systemFile(sqlite3_file* file) {
    return reinterpret_cast<CountingFile*>(file)->file();
}

// The entries go by position and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the shared memory calls and xFetch are there, so the system's file must offer them too.
const sqlite3_io_methods CountingMethods = {
    3,
    [](sqlite3_file* f) { return systemFile(f)->pMethods->xClose(systemFile(f)); },
    [](sqlite3_file* f, void* to, int n, sqlite3_int64 at) {
        // Counts the bytes asked for, before the read, so a short read at the end of a file counts
        // in full.
        s_bytesRead += n;
        t_use.bytesRead += n;
        return systemFile(f)->pMethods->xRead(systemFile(f), to, n, at);
    },
    [](sqlite3_file* f, const void* from, int n, sqlite3_int64 at) {
        return systemFile(f)->pMethods->xWrite(systemFile(f), from, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return systemFile(f)->pMethods->xTruncate(systemFile(f), size); },
    [](sqlite3_file* f, int flags) {
        ++s_syncs;
        ++t_use.syncs;
        return systemFile(f)->pMethods->xSync(systemFile(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return systemFile(f)->pMethods->xFileSize(systemFile(f), size); },
    [](sqlite3_file* f, int lock) { return systemFile(f)->pMethods->xLock(systemFile(f), lock); },
    [](sqlite3_file* f, int lock) { return systemFile(f)->pMethods->xUnlock(systemFile(f), lock); },
    [](sqlite3_file* f, int* out) { return systemFile(f)->pMethods->xCheckReservedLock(systemFile(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return systemFile(f)->pMethods->xFileControl(systemFile(f), op, arg); },
    [](sqlite3_file* f) { return systemFile(f)->pMethods->xSectorSize(systemFile(f)); },
    [](sqlite3_file* f) { return systemFile(f)->pMethods->xDeviceCharacteristics(systemFile(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** map) {
        return systemFile(f)->pMethods->xShmMap(systemFile(f), page, size, extend, map);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return systemFile(f)->pMethods->xShmLock(systemFile(f), offset, n, flags);
    },
    [](sqlite3_file* f) { systemFile(f)->pMethods->xShmBarrier(systemFile(f)); },
    [](sqlite3_file* f, int erase) { return systemFile(f)->pMethods->xShmUnmap(systemFile(f), erase); },
    // A page SQLite takes straight from a mapping of the file is read too.
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        int code = systemFile(f)->pMethods->xFetch(systemFile(f), at, n, out);
        // Success with a null page means that nothing was mapped; SQLite then falls back to xRead,
        // which does its own counting.
        if (code == SQLITE_OK && *out != nullptr) {
            s_bytesRead += n;
            t_use.bytesRead += n;
        }
        return code;
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* page) {
        return systemFile(f)->pMethods->xUnfetch(systemFile(f), at, page);
    },
};

int openCounting(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    int code = s_system->xOpen(s_system, name, systemFile(file), flags, outFlags);
    // SQLite calls xClose after a failed open if the methods are set, so they stay null then.
    file->pMethods = code == SQLITE_OK ? &CountingMethods : nullptr;
    return code;
}

} // namespace

bool countSqliteFileUse() {
    // Set up on the first call only, also when threads race for it; later calls repeat the first
    // answer, even a failure.
    static bool registered = [] {
        s_system = sqlite3_vfs_find(nullptr);
        if (s_system == nullptr) {
            return false;
        }
        // The copy keeps the system's other calls, such as deleting and access checks. It is
        // static because SQLite keeps the pointer after registration.
        static sqlite3_vfs counting = *s_system;
        counting.zName = "counting-file-use";
        // SQLite allocates this many bytes per file, so it has to cover the header and the
        // system's object behind it.
        counting.szOsFile = int(sizeof(CountingFile)) + s_system->szOsFile;
        counting.xOpen = openCounting;
        counting.pNext = nullptr;
        return sqlite3_vfs_register(&counting, 1) == SQLITE_OK;
    }();
    return registered;
}

SqliteFileUse sqliteFileUse() {
    // The two counters are loaded one after the other, so calls on other threads may fall between
    // them.
    return {s_bytesRead, s_syncs};
}

SqliteFileUse sqliteFileUseOfThisThread() {
    return t_use;
}

} // namespace testing_support
