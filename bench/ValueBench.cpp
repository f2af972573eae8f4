// Cost of the value layer: parsing a goods-list reply and reading every field through the safe
// readers. Beside the app's parse stands the general parser alone, which read every reply before.
#include "SideBySide.h"

#include "kit/base/Value.h"

#include <nlohmann/json.hpp>
#include <string>

namespace {

// Builds the reply once as a tree and returns its text. The fields mix forms: goods_id, price and
// stop_time are numbers written as text, market_price is a plain number, mprice is null and
// has_wap a boolean, so the readers meet more than one kind of value.
std::string goodsListReply(int count) {
    kit::Value data = kit::Value::array();
    for (int i = 0; i < count; ++i) {
        // Ids start above the largest signed 32-bit number, 2147483647: for i = 39 the text is
        // "3000000039", which needs 64 bits once read as a number.
        data.push_back({{"goods_id", std::to_string(3000000000LL + i)},
                        {"goods_name", "夏季新款纯棉短袖T恤男士圆领宽松半袖 " + std::to_string(i)},
                        {"goods_image", "http://127.0.0.1/img/goods" + std::to_string(i) + ".jpg"},
                        {"goods_short_url", "http://127.0.0.1/item?id=" + std::to_string(i)},
                        {"price", "19.90"},
                        {"market_price", 59.0},
                        {"lprice", 18.5},
                        {"mprice", nullptr},
                        {"start_time", 1765500000 + i},
                        {"stop_time", "1765586400"},
                        {"collection_num", i * 3},
                        {"is_baoyou", "1"},
                        {"has_wap", true},
                        {"template", 2},
                        {"shop", {{"shop_id", 100 + i}, {"shop_name", "旗舰店"}, {"shop_logo", ""}}},
                        {"activity", {{"activity_id", 9}, {"activity_name", "聚划算"}}}});
    }
    kit::Value reply = {{"errno", 0}, {"errmsg", ""}, {"data", data}};
    // dump() writes the Chinese names as raw UTF-8, so the body's size counts several bytes for
    // each such character.
    return reply.dump();
}

void readGoods(const kit::Value& goods, benchmark::State& state) {
    int64_t sum = kit::readInteger(goods, "goods_id") + kit::readInteger(goods, "start_time") +
                  kit::readInteger(goods, "stop_time") + kit::readInteger(goods, "collection_num") +
                  kit::readInteger(goods, "template");
    double prices = kit::readDouble(goods, "price") + kit::readDouble(goods, "market_price") +
                    kit::readDouble(goods, "lprice") + kit::readDouble(goods, "mprice");
    // The second flag is read only when the first is true, so the "1" in is_baoyou decides whether
    // has_wap's read is part of the cost.
    bool flags = kit::readFlag(goods, "is_baoyou") && kit::readFlag(goods, "has_wap");
    // Joining the texts allocates too, and that time is counted with the reads.
    std::string texts = kit::readText(goods, "goods_name") + kit::readText(goods, "goods_image") +
                        kit::readText(goods, "goods_short_url");
    if (const kit::Value* shop = kit::member(goods, "shop")) {
        sum += kit::readInteger(*shop, "shop_id");
        texts += kit::readText(*shop, "shop_name");
    }
    // Without these sinks the compiler could drop results nobody uses, and the reads with them.
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(prices);
    benchmark::DoNotOptimize(flags);
    benchmark::DoNotOptimize(texts);
    (void)state;
}

// The body is made before the loop, so building it is not timed.
void ParseAndReadGoodsReply(benchmark::State& state) {
    const std::string body = goodsListReply(40);
    for (auto _ : state) {
        // data points into reply, so both live for one turn only, and freeing the tree is timed as
        // well.
        auto reply = kit::parseValue(body);
        const kit::Value* data = reply ? kit::member(*reply, "data") : nullptr;
        if (data && data->is_array()) {
            for (const kit::Value& goods : *data) {
                readGoods(goods, state);
            }
        }
    }
    // Total bytes are turns times body size: 1,000 turns over a 20,000-byte body give 20,000,000.
    // Both factors are widened to 64 bits before multiplying.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    state.SetLabel("40 goods per reply");
}
BENCHMARK(ParseAndReadGoodsReply);

// Parses the same body as ParseAndReadGoodsReply but reads no field, so the gap between the two is
// roughly the cost of reading.
void BM_ParseGoodsReply(benchmark::State& state) {
    const std::string body = goodsListReply(40);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::parseValue(body));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ParseGoodsReply);

void BM_ParseGoodsReplyGeneralParser(benchmark::State& state) {
    const std::string body = goodsListReply(40);
    for (auto _ : state) {
        // No callback, and exceptions off: malformed text would give a discarded value instead of
        // a throw.
        benchmark::DoNotOptimize(kit::Value::parse(body, nullptr, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ParseGoodsReplyGeneralParser);

} // namespace

int main(int argc, char** argv) {
    // The pair is matched by text to the names BENCHMARK registers, so renaming either function
    // means changing its string here.
    return bench::runSideBySide(argc, argv, {{"BM_ParseGoodsReply", "BM_ParseGoodsReplyGeneralParser", 1}});
}
