#include "HotRemindRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "ShopView.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

namespace {

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto found = object.find(key);
    return found != object.end() ? *found : none;
}

} // namespace

HotAndReminderFeeds::HotAndReminderFeeds(const Options& options, std::shared_ptr<Shop> shop) : m_shop(std::move(shop)) {
    m_shop->catalogue().load(options.fixtures);
    m_fixture = readJsonFile(options.fixtures / "home" / "hot_remind_goods.json", nlohmann::json::object());
    requireKind(m_fixture, nlohmann::json::object(), "the file");
}

int64_t HotAndReminderFeeds::hotTag() const {
    return member(m_fixture, "hot").value("tag_id", int64_t{-1});
}

int64_t HotAndReminderFeeds::reminderTag() const {
    return member(m_fixture, "reminder").value("tag_id", int64_t{-1});
}

// The hot channel's goods of a status: the catalogue's goods in the state the status asks for, as
// many as its count at most, each with the editors' comment on that goods item (none for goods the
// editors wrote nothing on), wherever the list ranks it.
Reply HotAndReminderFeeds::hotPage(const ReceivedRequest& received) const {
    ShopView view(*m_shop, received);
    int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
    std::vector<size_t> ranked =
        GoodsCatalogue::firstOf(view.catalogue().goodsWhere(view.askedFilter(stateOfStatus(status))),
                                member(m_fixture, "hot").value("count", int64_t{0}));
    std::vector<ListedGoods> page = ShopView::listedIn(ranked, view.pageOf(ranked, std::less<size_t>()));
    for (ListedGoods& listed : page) {
        listed.changes["words"] = view.catalogue().editorCommentOf(listed.goods);
    }
    return view.pageReply(std::move(page));
}

// A reminder feed: the goods in the state of its status, the soonest to begin (status 1) or the
// latest begun (status 2) first; the recommended list (is_recommend 1) takes the first of them, as
// many as its count at most, the other list those after, as many as its own.
Reply HotAndReminderFeeds::reminderPage(const ReceivedRequest& received) const {
    ShopView view(*m_shop, received);
    const GoodsCatalogue& catalogue = view.catalogue();
    int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
    int64_t recommend = integerPair(received, "is_recommend", 1) == 2 ? 2 : 1;
    // The reminder channel reads its statuses the other way round from the other lists.
    std::vector<size_t> goods =
        catalogue.goodsWhere(view.askedFilter(status == 1 ? SaleState::Coming : SaleState::OnSale));
    // The soonest to begin or the latest begun first, goods of one start in the catalogue's order.
    auto before = [&catalogue, status](size_t left, size_t right) {
        if (catalogue.saleStart(left) != catalogue.saleStart(right)) {
            return status == 1 ? catalogue.saleStart(left) < catalogue.saleStart(right)
                               : catalogue.saleStart(left) > catalogue.saleStart(right);
        }
        return left < right;
    };
    std::sort(goods.begin(), goods.end(), before);
    auto count = [&](int64_t list) {
        const nlohmann::json& feeds = member(member(m_fixture, "reminder"), "feeds");
        return GoodsCatalogue::listLength(feeds.value(std::to_string(status) + "/" + std::to_string(list), int64_t{0}));
    };
    size_t first = recommend == 1 ? 0 : std::min(goods.size(), static_cast<size_t>(count(1)));
    size_t end = std::min(goods.size(), first + static_cast<size_t>(count(recommend)));
    std::vector<size_t> listed(goods.begin() + static_cast<std::ptrdiff_t>(first),
                               goods.begin() + static_cast<std::ptrdiff_t>(end));
    return view.pageReply(ShopView::listedIn(listed, view.pageOf(listed, before)));
}

} // namespace devserver
