// Cost of the local server's kept state to the requests it serves:
// - one change, as a request that changes something makes it (a record put in a change of its own):
//   kept in its file (`make run`) beside the same row written by SQLite alone in a file set up alike
//   (its log, the same sync level, one transaction a change), the reference; the same change kept in
//   memory (the tests, the headless walk) shows what the disk adds. Each also counts the syncs it
//   asks of the disk per change: a change that waits for the disk costs a sync of its own;
// - the hot tab's first page, as the app asks it, from a server keeping its state in a folder after
//   its user uploaded five avatars of 2 MB as the app uploads them, beside the same page from a
//   server on a folder that keeps no picture: what the kept pictures add to a page that lists none of
//   them shows as the ratio. Each also counts the bytes it reads of the kept state per page;
// - carrying over a state of the layout before, whose pictures (20 of 1 MB) were records, to this
//   layout, until its file has given back their room, beside writing the same pictures as files
//   synced one by one, the floor of any move that keeps them safe on the disk. Each counts the bytes
//   it writes per picture byte; the carry-over also counts those it reads of the file, which are
//   several times the pictures' (its text is Base64, and a row that layout keeps is read whole both
//   where a search passes it and where its erasing follows its pages), so its target leaves room
//   for reading and decoding those beside the writing;
// - what the window asks (a search for 包, the watch list, the user's record, a picture still in the
//   file) while a state of the layout before, its pictures among its records (150 of 2 MB), is carried
//   over, at one client and at eight asking at once, beside the same requests once it is carried
//   over: a carry-over must hold up no request. Each counts how much of the move was done when the
//   requests ended: under 1, all of them were asked during it.
#include "DevServer.h"
#include "FixtureTimes.h"
#include "KeptState.h"
#include "SideBySide.h"
#include "SqliteFileUse.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/Sqlite.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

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

// A fixture account, whose avatar each upload replaces.
constexpr const char* Uploader = "a3f1c9d27e4b8f60";
constexpr const char* HotTabRoute = "/index.php/Mobile/Goods/getTagGoodsList_v1";
constexpr const char* HotTabFirstPage = "tag_id=76&status=1&sort_type=1&sort_rule=1&page=1&limit=40&"
                                        "shops=441981%2C337590&is_total=1&baokuan_time=0";

// A server keeping its state in `folder`, once its user uploaded `avatars` pictures of 2 MB through
// the upload the app sends; nothing when it could not start or an upload failed.
std::unique_ptr<devserver::DevServer> serverAfterAvatars(const std::filesystem::path& folder, int avatars) {
    devserver::Options options;
    options.fixtures = DEVSERVER_FIXTURES;
    options.verifySignatures = false;
    options.requestsKept = 0;
    options.keptState = folder;
    auto server = std::make_unique<devserver::DevServer>(options);
    if (!server->start()) {
        return nullptr;
    }
    httplib::Client client(server->baseUrl());
    const httplib::Headers headers{{"timestamp", std::to_string(devserver::FixtureMoment)}, {"usersign", Uploader}};
    for (int avatar = 0; avatar < avatars; ++avatar) {
        std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(2 * 1024 * 1024, char('a' + avatar));
        httplib::MultipartFormDataItems parts{{"avatar", jpeg, "tmp.jpg", "image/jpeg"}};
        auto result = client.Post("/upload.php", headers, parts);
        if (!result || result->status != 200 || result->body.find("/static/uploads/") == std::string::npos) {
            return nullptr;
        }
    }
    return server;
}

void hotTabFirstPage(benchmark::State& state, int avatars) {
    testing_support::countSqliteFileUse();
    testing_support::TempFolder folder;
    auto server = serverAfterAvatars(folder.path(), avatars);
    if (!server) {
        state.SkipWithError("the server did not start or took no upload");
        return;
    }
    const devserver::Pairs headers{{"usersign", Uploader}, {"timestamp", std::to_string(devserver::FixtureMoment)}};
    int64_t readBefore = testing_support::sqliteFileUse().bytesRead;
    for (auto _ : state) {
        auto reply = server->answer("POST", HotTabRoute, headers, HotTabFirstPage);
        if (reply.status != 200) {
            state.SkipWithError("the page was not served");
            return;
        }
        benchmark::DoNotOptimize(reply.body.data());
    }
    state.counters["read"] = benchmark::Counter(double(testing_support::sqliteFileUse().bytesRead - readBefore),
                                                benchmark::Counter::kAvgIterations, benchmark::Counter::kIs1024);
}

void BM_HotTabFirstPageAfterFiveAvatars(benchmark::State& state) {
    hotTabFirstPage(state, 5);
}
BENCHMARK(BM_HotTabFirstPageAfterFiveAvatars)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HotTabFirstPageKeepingNoPicture(benchmark::State& state) {
    hotTabFirstPage(state, 0);
}
BENCHMARK(BM_HotTabFirstPageKeepingNoPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int CarriedPictures = 20;

std::string carriedPicture(int number) {
    return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(1 << 20, char('a' + number));
}

// A state of the layout before in `folder`: pictures 1 to `count`, each a record named by an account of
// its own.
bool writeStateWithPicturesAmongRecords(const std::filesystem::path& folder, int count,
                                        const std::function<std::string(int)>& pictureOf) {
    auto database = kit::SqliteDatabase::open(folder / "kept.db");
    if (!database || !database->execute("PRAGMA journal_mode=WAL") ||
        !database->execute("CREATE TABLE records(kind TEXT NOT NULL, owner TEXT NOT NULL, item TEXT NOT NULL, value "
                           "TEXT, PRIMARY KEY(kind, owner, item)) WITHOUT ROWID; PRAGMA application_id = 1514885972; "
                           "PRAGMA user_version = 1") ||
        !database->beginTransaction()) {
        return false;
    }
    for (int number = 1; number <= count; ++number) {
        std::string address = "/static/uploads/" + std::to_string(number) + ".jpg";
        nlohmann::json picture{{"type", "image/jpeg"}, {"bytes", kit::base64Encode(pictureOf(number))}};
        nlohmann::json account{{"uid", 30000 + number}, {"avatar", {{"avatar_200_200", "{{BASE}}" + address}}}};
        for (const auto& [kind, owner, value] : {std::tuple{"picture", address, picture},
                                                 std::tuple{"account", std::to_string(30000 + number), account}}) {
            kit::SqliteStatement* put = database->prepare("INSERT INTO records VALUES (?1, ?2, '', ?3)");
            if (!put || !put->bindAll(std::string(kind), owner, value.dump()) ||
                put->step() != kit::SqliteStatement::StepResult::Done) {
                return false;
            }
        }
    }
    return database->commit() && database->execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The bytes this thread has written so far.
int64_t bytesWritten() {
    std::optional<std::string> io = kit::readFile("/proc/thread-self/io");
    size_t at = io ? io->find("wchar: ") : std::string::npos;
    return at == std::string::npos ? 0 : std::stoll(io->substr(at + 7));
}

void countWrites(benchmark::State& state, int64_t written) {
    state.counters["written/moved"] =
        double(written) / double(int64_t(state.iterations()) * CarriedPictures * int64_t(carriedPicture(0).size()));
}

void BM_CarryOverOfPicturesAmongRecords(benchmark::State& state) {
    testing_support::countSqliteFileUse();
    int64_t written = 0;
    int64_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::TempFolder folder;
        if (!writeStateWithPicturesAmongRecords(folder.path(), CarriedPictures, carriedPicture)) {
            state.SkipWithError("the state could not be written");
            return;
        }
        devserver::KeptState kept(folder.path());
        kept.endSetUp();
        int64_t before = bytesWritten();
        int64_t readBefore = testing_support::sqliteFileUse().bytesRead;
        state.ResumeTiming();
        kept.upkeep();
        state.PauseTiming();
        written += bytesWritten() - before;
        read += testing_support::sqliteFileUse().bytesRead - readBefore;
        if (!kept.picture("/static/uploads/7.jpg")) {
            state.SkipWithError("a picture was lost");
            return;
        }
        state.ResumeTiming();
    }
    countWrites(state, written);
    state.counters["read/moved"] =
        double(read) / double(int64_t(state.iterations()) * CarriedPictures * int64_t(carriedPicture(0).size()));
}
BENCHMARK(BM_CarryOverOfPicturesAmongRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WritingThePicturesAsSyncedFiles(benchmark::State& state) {
    int64_t written = 0;
    std::vector<std::string> pictures;
    for (int number = 0; number < CarriedPictures; ++number) {
        pictures.push_back(carriedPicture(number));
    }
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::TempFolder folder;
        int64_t before = bytesWritten();
        state.ResumeTiming();
        for (int number = 0; number < CarriedPictures; ++number) {
            if (!kit::writeFileAtomically(folder.path() / std::to_string(number), pictures[size_t(number)])) {
                state.SkipWithError("a picture could not be written");
                return;
            }
        }
        state.PauseTiming();
        written += bytesWritten() - before;
        state.ResumeTiming();
    }
    countWrites(state, written);
}
BENCHMARK(BM_WritingThePicturesAsSyncedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int WindowPictures = 150;

std::string windowPicture(int number) {
    return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(2 << 20, char('a' + number % 26));
}

int picturesMoved(const std::filesystem::path& folder) {
    std::error_code error;
    int moved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "pictures", error)) {
        moved += entry.path().filename().string().find('.') == std::string::npos;
    }
    return moved;
}

// What the window asks as it shows the search, the watch list, the user's page and a picture kept,
// answered as the server answers it from the network but for the socket: what a carry-over may hold
// up is the answering.
bool askAsTheWindow(devserver::DevServer& server) {
    const devserver::Pairs headers{{"timestamp", std::to_string(devserver::FixtureMoment)}, {"usersign", Uploader}};
    for (const char* target :
         {"/index.php/Mobile/Goods/getSearchKeywordsGoodsList_v2/keyword_name/%E5%8C%85/page/1/limit/40",
          "/index.php/Mobile/Goods/getUserAttentionGoods/type/0/page/1/limit/100", "/index.php/Mobile/User/getUserInfo",
          "/static/uploads/33.jpg"}) {
        if (server.answer("GET", target, headers).status != 200) {
            return false;
        }
    }
    return true;
}

// The window's requests from `clients` clients at once, each iteration timed until the last reply, on
// a server that carries a state of the layout before over meanwhile, or has carried it over already.
void windowRequests(benchmark::State& state, bool duringTheCarryOver) {
    testing_support::TempFolder folder;
    if (!writeStateWithPicturesAmongRecords(folder.path(), WindowPictures, windowPicture)) {
        state.SkipWithError("the state could not be written");
        return;
    }
    devserver::Options options;
    options.fixtures = DEVSERVER_FIXTURES;
    options.verifySignatures = false;
    options.requestsKept = 0;
    options.keptState = folder.path();
    devserver::DevServer server(options);
    if (duringTheCarryOver) {
        server.keptState()->startUpkeep();
    } else {
        server.keptState()->upkeep();
    }
    const int clients = int(state.range(0));
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        std::atomic<bool> answered = true;
        std::vector<std::thread> asking;
        for (int client = 0; client < clients; ++client) {
            asking.emplace_back([&] {
                if (!askAsTheWindow(server)) {
                    answered = false;
                }
            });
        }
        for (std::thread& thread : asking) {
            thread.join();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!answered) {
            state.SkipWithError("a request was not answered");
            return;
        }
    }
    state.counters["moved"] = double(picturesMoved(folder.path())) / WindowPictures;
}

void BM_WindowRequestsDuringACarryOver(benchmark::State& state) {
    windowRequests(state, true);
}
BENCHMARK(BM_WindowRequestsDuringACarryOver)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_WindowRequestsAfterACarryOver(benchmark::State& state) {
    windowRequests(state, false);
}
BENCHMARK(BM_WindowRequestsAfterACarryOver)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(
        argc, argv,
        {{"BM_KeptChangeInItsFile/real_time", "BM_SqliteChangeInAFile/real_time", 1.5},
         {"BM_HotTabFirstPageAfterFiveAvatars/real_time", "BM_HotTabFirstPageKeepingNoPicture/real_time", 1.2},
         {"BM_CarryOverOfPicturesAmongRecords/real_time", "BM_WritingThePicturesAsSyncedFiles/real_time", 4.5},
         {"BM_WindowRequestsDuringACarryOver/1/iterations:50/manual_time",
          "BM_WindowRequestsAfterACarryOver/1/iterations:50/manual_time", 2},
         {"BM_WindowRequestsDuringACarryOver/8/iterations:50/manual_time",
          "BM_WindowRequestsAfterACarryOver/8/iterations:50/manual_time", 2}});
}
