#pragma once
// The local API server's goods of the home page's hot channel (the catalogue's goods on sale,
// ranked, each with the editors' comment on it) and reminder channel (four feeds by status and is_recommend:
// the coming sales in status 1, the soonest first, and the sales begun in status 2, the latest begun
// first; each goods item once over the four, with its own sale times), at the moment asked, paged as
// every goods list is (ShopView::pageOf); their tags and counts from "home/hot_remind_goods.json".

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>

namespace devserver {

class Shop;
struct Options;
struct Reply;
struct ReceivedRequest;

class HotAndReminderFeeds {
public:
    HotAndReminderFeeds(const Options& options, std::shared_ptr<Shop> shop);

    int64_t hotTag() const;
    int64_t reminderTag() const;
    Reply hotPage(const ReceivedRequest& received) const;
    Reply reminderPage(const ReceivedRequest& received) const;

private:
    std::shared_ptr<Shop> m_shop;
    nlohmann::json m_fixture;
};

} // namespace devserver
