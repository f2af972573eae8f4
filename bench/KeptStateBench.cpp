// Cost of one change of the local server's kept state, as a request that changes something makes
// it (a record put in a change of its own): kept in its file (`make run`) beside the same row
// written by SQLite alone in a file set up alike (its log, the same sync level, one transaction a
// change), the reference; the same change kept in memory (the tests, the headless walk) shows what
// the disk adds. Each also counts the syncs it asks of the disk per change, through a file system
// of SQLite's that counts them on their way to the system's own: a change that waits for the disk
// costs a sync of its own.
#include "KeptState.h"
#include "SideBySide.h"
#include "SqliteFileUse.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace {

int64_t syncs() {
    return testing_support::sqliteFileUse().syncs;
}

void runChanges(benchmark::State& state, devserver::KeptState& kept) {
    kept.endSetUp();
    const nlohmann::json address = {{"name", "林小满"}, {"area", "上海市 黄浦区"}, {"street", "人民路 8 号"}};
    int64_t count = 0;
    int64_t syncsBefore = syncs();
    for (auto _ : state) {
        devserver::KeptState::Change change(kept);
        kept.put("address", std::to_string(++count % 1000), address);
        if (!change.commit()) {
            state.SkipWithError("a change was not kept");
            return;
        }
    }
    state.counters["syncs"] = benchmark::Counter(double(syncs() - syncsBefore), benchmark::Counter::kAvgIterations);
}

void BM_KeptChangeInItsFile(benchmark::State& state) {
    testing_support::countSqliteFileUse();
    testing_support::TempFolder folder;
    devserver::KeptState kept(folder.path());
    runChanges(state, kept);
}
BENCHMARK(BM_KeptChangeInItsFile)->UseRealTime();

void BM_KeptChangeInMemory(benchmark::State& state) {
    testing_support::countSqliteFileUse();
    devserver::KeptState kept;
    runChanges(state, kept);
}
BENCHMARK(BM_KeptChangeInMemory)->UseRealTime();

bool run(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void BM_SqliteChangeInAFile(benchmark::State& state) {
    testing_support::countSqliteFileUse();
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
    int64_t syncsBefore = syncs();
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
    state.counters["syncs"] = benchmark::Counter(double(syncs() - syncsBefore), benchmark::Counter::kAvgIterations);
    sqlite3_finalize(insert);
    sqlite3_close(database);
}
BENCHMARK(BM_SqliteChangeInAFile)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_KeptChangeInItsFile/real_time", "BM_SqliteChangeInAFile/real_time", 1.5}});
}
