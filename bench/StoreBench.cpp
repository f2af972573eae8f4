// Cost of the store on a list page: mapping a 40-goods reply onto goods records (with the
// disliked-goods lookups it makes), and the disliked-goods table when it is full. Each is set
// beside the same work done plainly: parsing the bytes alone, and raw SQLite with one prepared
// statement on an open connection.
#include "GoodsModel.h"
#include "MMDBManager.h"
#include "MMJsonPaserManager.h"
#include "SideBySide.h"
#include "TestApp.h"

#include "kit/base/KeyedArchive.h"
#include "kit/base/Value.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <string>

namespace {

constexpr int PageSize = 40;

std::string goodsPageReply() {
    kit::Value data = kit::Value::array();
    for (int i = 0; i < PageSize; ++i) {
        data.push_back(
            {{"goods_id", std::to_string(3000000000LL + i)},
             {"goods_name", "2026冬季新款加厚羽绒服女中长款韩版宽松 " + std::to_string(i)},
             {"goods_image", "http://img.example.com/goods" + std::to_string(i) + ".jpg"},
             {"goods_min_image", "http://img.example.com/goods" + std::to_string(i) + "_s.jpg"},
             {"goods_short_url", "http://s.example.com/t?id=" + std::to_string(i)},
             {"goods_new_url", "http://s.example.com/n?id=" + std::to_string(i)},
             {"price", "199.90"},
             {"market_price", 599.0},
             {"lprice", 189.5},
             {"mprice", "259"},
             {"start_time", 1797000000 + i},
             {"stop_time", "1797123456"},
             {"collection_num", i * 3},
             {"is_baoyou", "1"},
             {"has_wap", true},
             {"radar_tip", "近30天最低价"},
             {"template", {{"3", "12_2"}}},
             {"goods_tag",
              kit::Value::array({{{"tag_id", 5}, {"tag_name", "女装"}}, {{"tag_id", 7}, {"tag_name", "羽绒服"}}})},
             {"shop",
              {{"shop_id", 100 + i},
               {"shop_name", "旗舰店"},
               {"avatar", {{"big", "http://img.example.com/b.png"}, {"tiny", "http://img.example.com/t.png"}}}}},
             {"activity", {{"activity_id", 9}, {"activity_name", "聚划算"}}}});
    }
    kit::Value reply = {{"errno", 0}, {"errmsg", ""}, {"data", data}};
    return reply.dump();
}

void fillDislikes(MMDBManager& dataBase, int count) {
    for (int i = 0; i < count; ++i) {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = 3000000000LL + 1000 + i;
        goods->title = "不喜欢的商品 " + std::to_string(i);
        dataBase.insertOneDislikeOfGoods(goods, "不感兴趣");
    }
}

// Items: goods, so the rate reads as goods per second; the time per iteration is one reply.
void BM_MapGoodsPageReply(benchmark::State& state) {
    testing_support::TestApp app;
    MMDBManager::sharedManager()->createProductDataBase();
    fillDislikes(*MMDBManager::sharedManager(), static_cast<int>(state.range(0)));
    std::string body = goodsPageReply();
    for (auto _ : state) {
        auto goods = MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithData(body);
        benchmark::DoNotOptimize(goods);
    }
    state.SetItemsProcessed(state.iterations() * PageSize);
}
BENCHMARK(BM_MapGoodsPageReply)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// The reference for the mapping: the same bytes parsed by the app's JSON parser, nothing more.
void BM_ParseGoodsPageReply(benchmark::State& state) {
    std::string body = goodsPageReply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::parseValue(body));
    }
    state.SetItemsProcessed(state.iterations() * PageSize);
}
BENCHMARK(BM_ParseGoodsPageReply)->Unit(benchmark::kMillisecond);

// A raw connection to the store's own file, set up as the app sets up its own.
class RawConnection {
public:
    explicit RawConnection(const std::string& path) {
        sqlite3_open(path.c_str(), &m_connection);
        sqlite3_exec(m_connection, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    ~RawConnection() {
        for (sqlite3_stmt* statement : m_statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(m_connection);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr);
        m_statements.push_back(statement);
        return statement;
    }
    void execute(const char* sql) { sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_connection = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

std::string storeFile() {
    return MMDBManager::sharedManager()->createDataBasePath();
}

void BM_InsertTwoHundredDislikes(benchmark::State& state) {
    testing_support::TestApp app;
    std::shared_ptr<MMDBManager> dataBase = MMDBManager::sharedManager();
    dataBase->createProductDataBase();
    for (auto _ : state) {
        state.PauseTiming();
        dataBase->eraseTable("kDislikeGoodsTable");
        state.ResumeTiming();
        fillDislikes(*dataBase, 200);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_InsertTwoHundredDislikes)->Unit(benchmark::kMillisecond);

// Raw SQLite inserting the same rows with one prepared statement, in one transaction or (the floor
// for the app's inserts, which commit one by one: each dislike is kept the moment it is made) each
// row in its own.
void insertTwoHundredDislikesRaw(benchmark::State& state, bool oneTransaction) {
    testing_support::TestApp app;
    MMDBManager::sharedManager()->createProductDataBase();
    RawConnection connection(storeFile());
    sqlite3_stmt* insert =
        connection.prepare("INSERT INTO kDislikeGoodsTable (goodsID, goodsTitle, reson) VALUES (?, ?, ?)");
    for (auto _ : state) {
        state.PauseTiming();
        connection.execute("DELETE FROM kDislikeGoodsTable");
        state.ResumeTiming();
        if (oneTransaction) {
            connection.execute("BEGIN");
        }
        for (int i = 0; i < 200; ++i) {
            std::string id = std::to_string(3000000000LL + 1000 + i);
            std::string title = "不喜欢的商品 " + std::to_string(i);
            sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "不感兴趣", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        if (oneTransaction) {
            connection.execute("COMMIT");
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

void BM_InsertTwoHundredDislikesReference(benchmark::State& state) {
    insertTwoHundredDislikesRaw(state, true);
}
BENCHMARK(BM_InsertTwoHundredDislikesReference)->Unit(benchmark::kMillisecond);

void BM_InsertTwoHundredDislikesPerRowReference(benchmark::State& state) {
    insertTwoHundredDislikesRaw(state, false);
}
BENCHMARK(BM_InsertTwoHundredDislikesPerRowReference)->Unit(benchmark::kMillisecond);

void BM_DislikeFilterOfAPage(benchmark::State& state) {
    testing_support::TestApp app;
    std::shared_ptr<MMDBManager> dataBase = MMDBManager::sharedManager();
    dataBase->createProductDataBase();
    fillDislikes(*dataBase, 200);
    std::vector<std::shared_ptr<GoodsModel>> page;
    for (int i = 0; i < PageSize; ++i) {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = 3000000000LL + 1000 + i * 7;
        page.push_back(goods);
    }
    for (auto _ : state) {
        int disliked = 0;
        for (const auto& goods : page) {
            disliked += dataBase->existDislikeOfGoods(goods) ? 1 : 0;
        }
        benchmark::DoNotOptimize(disliked);
    }
    state.SetItemsProcessed(state.iterations() * PageSize);
}
BENCHMARK(BM_DislikeFilterOfAPage)->Unit(benchmark::kMillisecond);

void BM_DislikeFilterOfAPageReference(benchmark::State& state) {
    testing_support::TestApp app;
    MMDBManager::sharedManager()->createProductDataBase();
    fillDislikes(*MMDBManager::sharedManager(), 200);
    RawConnection connection(storeFile());
    sqlite3_stmt* lookup = connection.prepare("SELECT goodsID FROM kDislikeGoodsTable WHERE goodsID = ? LIMIT 1");
    std::vector<std::string> page;
    for (int i = 0; i < PageSize; ++i) {
        page.push_back(std::to_string(3000000000LL + 1000 + i * 7));
    }
    for (auto _ : state) {
        int disliked = 0;
        for (const std::string& id : page) {
            sqlite3_bind_text(lookup, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            disliked += sqlite3_step(lookup) == SQLITE_ROW ? 1 : 0;
            sqlite3_reset(lookup);
        }
        benchmark::DoNotOptimize(disliked);
    }
    state.SetItemsProcessed(state.iterations() * PageSize);
}
BENCHMARK(BM_DislikeFilterOfAPageReference)->Unit(benchmark::kMillisecond);

// Archiving a cached goods list of default goods (what a reply of "{}" entries becomes): the time
// and the memory per goods stay the same from 1,000 to 200,000 goods (10,000 is set beside 1,000
// below: ten times the goods, ten times the time). Each goods adds the same few hundred bytes to
// the file; the memory it takes while writing is bounded in ListMappersTest.
void BM_ArchiveDefaultGoods(benchmark::State& state) {
    std::vector<std::shared_ptr<GoodsModel>> goods;
    for (int64_t i = 0; i < state.range(0); ++i) {
        goods.push_back(std::make_shared<GoodsModel>());
    }
    size_t size = 0;
    for (auto _ : state) {
        std::optional<std::string> bytes = kit::archivedDataOfList(goods);
        size = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes_per_goods"] = static_cast<double>(size) / static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchiveDefaultGoods)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_MapGoodsPageReply/200", "BM_ParseGoodsPageReply", 3},
                                 {"BM_DislikeFilterOfAPage", "BM_DislikeFilterOfAPageReference", 1.5},
                                 {"BM_InsertTwoHundredDislikes", "BM_InsertTwoHundredDislikesReference", 20},
                                 {"BM_InsertTwoHundredDislikes", "BM_InsertTwoHundredDislikesPerRowReference", 1.2},
                                 {"BM_ArchiveDefaultGoods/10000", "BM_ArchiveDefaultGoods/1000", 12}});
}
