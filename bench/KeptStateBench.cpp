// Cost of one change of the local server's kept state, as a request that changes something makes
// it (a record put in a change of its own): kept in its file (`make run`) beside the same row
// written by SQLite alone in a file set up alike (its log, the same sync level, one transaction a
// change), the reference; the same change kept in memory (the tests, the headless walk) shows what
// the disk adds. Each also counts the syncs it asks of the disk per change, through a file system
// of SQLite's that counts them on their way to the system's own: a change that waits for the disk
// costs a sync of its own.
#include "KeptState.h"
#include "SideBySide.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace {

std::atomic<int64_t> s_syncs{0};
sqlite3_vfs* s_system = nullptr;

// A file of the counting file system: the system's own file follows it in the same memory.
struct CountingFile {
    sqlite3_file base;
    sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* systemFile(sqlite3_file* file) {
    return reinterpret_cast<CountingFile*>(file)->file();
}

const sqlite3_io_methods CountingMethods = {
    3,
    [](sqlite3_file* f) { return systemFile(f)->pMethods->xClose(systemFile(f)); },
    [](sqlite3_file* f, void* to, int n, sqlite3_int64 at) {
        return systemFile(f)->pMethods->xRead(systemFile(f), to, n, at);
    },
    [](sqlite3_file* f, const void* from, int n, sqlite3_int64 at) {
        return systemFile(f)->pMethods->xWrite(systemFile(f), from, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return systemFile(f)->pMethods->xTruncate(systemFile(f), size); },
    [](sqlite3_file* f, int flags) {
        ++s_syncs;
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
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return systemFile(f)->pMethods->xFetch(systemFile(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* page) {
        return systemFile(f)->pMethods->xUnfetch(systemFile(f), at, page);
    },
};

int openCounting(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    int code = s_system->xOpen(s_system, name, systemFile(file), flags, outFlags);
    file->pMethods = code == SQLITE_OK ? &CountingMethods : nullptr;
    return code;
}

// Made the default file system once, so that the kept state's connections count their syncs.
void countSyncs() {
    static bool registered = [] {
        s_system = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs counting = *s_system;
        counting.zName = "counting-syncs";
        counting.szOsFile = int(sizeof(CountingFile)) + s_system->szOsFile;
        counting.xOpen = openCounting;
        counting.pNext = nullptr;
        return sqlite3_vfs_register(&counting, 1) == SQLITE_OK;
    }();
    (void)registered;
}

void runChanges(benchmark::State& state, devserver::KeptState& kept) {
    kept.endSetUp();
    const nlohmann::json address = {{"name", "林小满"}, {"area", "上海市 黄浦区"}, {"street", "人民路 8 号"}};
    int64_t count = 0;
    int64_t syncsBefore = s_syncs;
    for (auto _ : state) {
        devserver::KeptState::Change change(kept);
        kept.put("address", std::to_string(++count % 1000), address);
        if (!change.commit()) {
            state.SkipWithError("a change was not kept");
            return;
        }
    }
    state.counters["syncs"] = benchmark::Counter(double(s_syncs - syncsBefore), benchmark::Counter::kAvgIterations);
}

void BM_KeptChangeInItsFile(benchmark::State& state) {
    countSyncs();
    testing_support::TempFolder folder;
    devserver::KeptState kept(folder.path());
    runChanges(state, kept);
}
BENCHMARK(BM_KeptChangeInItsFile)->UseRealTime();

void BM_KeptChangeInMemory(benchmark::State& state) {
    countSyncs();
    devserver::KeptState kept;
    runChanges(state, kept);
}
BENCHMARK(BM_KeptChangeInMemory)->UseRealTime();

bool run(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void BM_SqliteChangeInAFile(benchmark::State& state) {
    countSyncs();
    testing_support::TempFolder folder;
    sqlite3* database = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::string file = (folder.path() / "kept.db").string();
    bool ready =
        sqlite3_open(file.c_str(), &database) == SQLITE_OK && run(database, "PRAGMA journal_mode=WAL") &&
        run(database, "PRAGMA synchronous=NORMAL") &&
        run(database, "CREATE TABLE records(kind TEXT NOT NULL, owner TEXT NOT NULL, item TEXT NOT NULL, "
                      "value TEXT, PRIMARY KEY(kind, owner, item)) WITHOUT ROWID") &&
        sqlite3_prepare_v2(database, "INSERT OR REPLACE INTO records(kind, owner, item, value) VALUES (?1, ?2, ?3, ?4)",
                           -1, &insert, nullptr) == SQLITE_OK;
    const std::string address =
        nlohmann::json{{"name", "林小满"}, {"area", "上海市 黄浦区"}, {"street", "人民路 8 号"}}.dump();
    int64_t count = 0;
    int64_t syncsBefore = s_syncs;
    for (auto _ : state) {
        if (!ready) {
            state.SkipWithError("SQLite could not set up its file");
            break;
        }
        std::string item = std::to_string(++count % 1000);
        run(database, "BEGIN");
        sqlite3_bind_text(insert, 1, "address", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, item.c_str(), int(item.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, address.c_str(), int(address.size()), SQLITE_STATIC);
        ready = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK && run(database, "COMMIT");
    }
    state.counters["syncs"] = benchmark::Counter(double(s_syncs - syncsBefore), benchmark::Counter::kAvgIterations);
    sqlite3_finalize(insert);
    sqlite3_close(database);
}
BENCHMARK(BM_SqliteChangeInAFile)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_KeptChangeInItsFile/real_time", "BM_SqliteChangeInAFile/real_time", 1.5}});
}
