/*
 * Serves two goods lists: a tag's shelf from the catalogue, cut to a count from a fixture, and a
 * stored reply whose entries are replaced by catalogue records where their ids are known. The
 * constructor loads the catalogue and reads both fixtures; the request methods then work on copies
 * and on a ShopView of their own, so the fixtures stay as they were read.
 */
#include "HomeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "ShopView.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

ChannelFeeds::ChannelFeeds(const Options& options, std::shared_ptr<Shop> shop) : m_shop(std::move(shop)) {
    m_shop->catalogue().load(options.fixtures);
    nlohmann::json fixture = readJsonFile(options.fixtures / "home" / "channel_goods.json", nlohmann::json::object());
    for (const char* key : {"channels", "default"}) {
        // Assigning both keys here means they exist whatever the file holds; channel() relies on
        // it, since operator[] on a const object must not be given a missing key.
        m_fixture[key] = fixtureMember(fixture, key, nlohmann::json::object());
    }
    // Null stands for a missing file, which generalFeed answers with an empty list.
    m_generalFeed = readJsonFile(options.fixtures / "api" / "Goods" / "getTagGoodsList_v1.json", nullptr);
}

const nlohmann::json& ChannelFeeds::channel(int64_t tagId) const {
    const nlohmann::json& channels = m_fixture["channels"];
    auto found = channels.find(std::to_string(tagId));
    return found != channels.end() ? *found : m_fixture["default"];
}

Reply ChannelFeeds::channelPage(const ReceivedRequest& received) const {
    int64_t tagId = integerPair(received, "tag_id", 0);
    ShopView view(*m_shop, received);
    // Anything but 2 counts as status 1.
    int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
    int64_t shelf = view.catalogue().shelfOfTag(std::to_string(tagId));
    // The count limits the whole list, not a page, so it is applied before paging.
    std::vector<size_t> listed =
        GoodsCatalogue::firstOf(view.catalogue().goodsOn({&shelf, 1}, view.askedFilter(stateOfStatus(status))),
                                channel(tagId).value(status == 2 ? "status2" : "status1", int64_t{0}));
    return view.pageReply(ShopView::listedIn(listed, view.pageOf(listed, std::less<size_t>())));
}

// The general feed's goods, each named by the id of a catalogue goods item (others as they are);
// like every list, no more than a page's most.
Reply ChannelFeeds::generalFeed(const ReceivedRequest& received) const {
    if (m_generalFeed.is_null()) {
        return jsonReply(envelope(0, "", "[]"));
    }
    nlohmann::json reply = m_generalFeed;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) {
        return jsonReply(reply.dump());
    }
    if (static_cast<int64_t>(data->size()) > MostPerPage) {
        data->erase(data->begin() + MostPerPage, data->end());
    }
    ShopView view(*m_shop, received);
    std::vector<ListedGoods> listed;
    std::vector<size_t> places;
    for (size_t at = 0; at < data->size(); ++at) {
        const nlohmann::json& entry = (*data)[at];
        // Only a text holding a whole number and nothing else counts as an id; an entry with "12a"
        // or a bare number stays as the fixture has it.
        std::optional<int64_t> id = entry.is_object() ? wholeNumberOfText(textOf(entry, "goods_id")) : std::nullopt;
        if (std::optional<ListedGoods> goods = id ? view.listedUnder(*id) : std::nullopt) {
            listed.push_back(std::move(*goods));
            // Keeps listed and places in step: if entries 0 and 2 are known, places is {0, 2}, so
            // record 1 goes to entry 2 and entry 1 is left alone.
            places.push_back(at);
        }
    }
    return view.reply(std::move(listed), [reply = std::move(reply), places](const GoodsRecords& records) mutable {
        for (size_t at = 0; at < places.size(); ++at) {
            reply["data"][places[at]] = records.record(at);
        }
        return jsonReply(reply.dump());
    });
}

} // namespace devserver
