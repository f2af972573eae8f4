// Cost of the store on a list page: mapping a 40-goods reply onto goods records (with the
// disliked-goods lookups it makes), and the disliked-goods table when it is full.
#include "GoodsModel.h"
#include "MMDBManager.h"
#include "MMJsonPaserManager.h"
#include "TestApp.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

} // namespace

BENCHMARK_MAIN();
