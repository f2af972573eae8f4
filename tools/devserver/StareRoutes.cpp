#include "StareRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"
#include "GoodsRoutes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver {

namespace {

// The price classes of "up_or_down"."flag" each tab lists (0: every class).
constexpr int64_t PriceDown = 4;
constexpr int64_t PriceUp = 3;
constexpr int64_t OffShelf = 1;

int64_t flagOf(const nlohmann::json& item) {
    auto change = item.find("up_or_down");
    if (change == item.end() || !change->is_object()) {
        return 0;
    }
    auto flag = change->find("flag");
    return flag != change->end() && flag->is_number_integer() ? flag->get<int64_t>() : 0;
}

std::string goodsIdOf(const nlohmann::json& item) {
    auto info = item.find("goodsInfo");
    if (info == item.end() || !info->is_object()) {
        return {};
    }
    auto id = info->find("goods_id");
    return id != info->end() && id->is_string() ? id->get<std::string>() : std::string();
}

bool listedOnTab(int64_t tab, int64_t flag) {
    switch (tab) {
    case 1:
        return flag == PriceDown;
    case 2:
        return flag == PriceUp;
    case 3:
        return flag == OffShelf;
    default:
        return true;
    }
}

// The id of the catalogue goods a watch entry names.
std::optional<int64_t> watchedIdOf(const nlohmann::json& entry) {
    std::string id = goodsIdOf(entry);
    char* end = nullptr;
    long long value = std::strtoll(id.c_str(), &end, 10);
    return id.empty() || *end != '\0' ? std::nullopt : std::optional<int64_t>(value);
}

// A watch entry names its goods by a catalogue id; throws for one that names none.
void checkWatchEntry(const nlohmann::json& entry, const GoodsCatalogue& catalogue) {
    requireKind(entry, nlohmann::json::object(), "a watched goods item");
    requireKind(entry.value("goodsInfo", nlohmann::json::object()), nlohmann::json::object(), "\"goodsInfo\"");
    std::optional<int64_t> id = watchedIdOf(entry);
    if (!id || !catalogue.goodsItemOf(*id)) {
        throw std::runtime_error("the watched goods \"" + goodsIdOf(entry) + "\" is no goods of the catalogue");
    }
}

// The entry with its goods as the catalogue has it, and what only the watch list says of it (the
// user's watching, the price flag, an activity) added.
nlohmann::json watchedGoods(nlohmann::json entry, const GoodsCatalogue& catalogue) {
    std::optional<nlohmann::json> goods = catalogue.goods(watchedIdOf(entry).value_or(0));
    if (!goods) {
        return nullptr;
    }
    for (const auto& [key, value] : entry["goodsInfo"].items()) {
        if (!goods->contains(key)) {
            (*goods)[key] = value;
        }
    }
    entry["goodsInfo"] = std::move(*goods);
    return entry;
}

struct AttentionList {
    nlohmann::json fixture;
    std::shared_ptr<const WatchBook> watches;

    Reply reply(const GoodsCatalogue& catalogue, const ReceivedRequest& request) const {
        std::string sign = request.header("usersign").value_or("");
        int64_t tab = integerPair(request, "type", 0);
        std::vector<const nlohmann::json*> listed;
        int64_t total = 0;
        int64_t down = 0;
        int64_t up = 0;
        const nlohmann::json& goods = fixture["goods"];
        for (const nlohmann::json& item : goods) {
            if (watches && watches->watched(sign, goodsIdOf(item)) == false) {
                continue;
            }
            int64_t flag = flagOf(item);
            ++total;
            down += flag == PriceDown ? 1 : 0;
            up += flag == PriceUp ? 1 : 0;
            if (listedOnTab(tab, flag)) {
                listed.push_back(&item);
            }
        }
        nlohmann::json page = pageOfGoods(int64_t(listed.size()), request, [&](int64_t position) {
            return watchedGoods(*listed[size_t(position)], catalogue);
        });
        nlohmann::json body = {{"errno", 0},
                               {"errmsg", ""},
                               {"number",
                                {{"check_goods_count", fixture.value("check_goods_count", 0)},
                                 {"total_count", total},
                                 {"down_price_count", down},
                                 {"up_price_count", up}}},
                               {"data", page}};
        Reply answer;
        answer.body = body.dump();
        return answer;
    }
};

} // namespace

void addStareRoutes(DevServer& server, const Options& options, std::shared_ptr<const WatchBook> watches,
                    const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto list = std::make_shared<AttentionList>();
    list->fixture = readJsonFile(options.fixtures / "watch" / "attention_goods.json", nlohmann::json::object());
    list->fixture["goods"] = fixtureMember(list->fixture, "goods", nlohmann::json::array());
    for (const auto& entry : list->fixture["goods"]) {
        checkWatchEntry(entry, *catalogue);
    }
    list->watches = std::move(watches);
    server.addRoute("Goods/getUserAttentionGoods",
                    [list, catalogue](const ReceivedRequest& request) { return list->reply(*catalogue, request); });
}

} // namespace devserver
