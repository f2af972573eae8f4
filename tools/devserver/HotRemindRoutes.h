#pragma once
// The local API server's goods of the home page's hot channel (tag 76: the catalogue's goods on sale,
// ranked, with the editors' comments) and reminder channel (tag 55: four feeds by status and
// is_recommend, coming sales in status 1 and running ones in status 2, each goods with the sale
// times of its place and once over the four), paged by page and limit from
// "home/hot_remind_goods.json" over the goods catalogue.

#include <functional>
#include <memory>
#include <optional>

namespace devserver {

class GoodsCatalogue;
struct Options;
struct Reply;
struct ReceivedRequest;

// The page of a hot or reminder feed request ("Goods/getTagGoodsList_v1" with a "status" pair and
// tag 76, or tag 55 with an "is_recommend" pair); nothing for any other request of the route.
using FeedPages = std::function<std::optional<Reply>(const ReceivedRequest&)>;

// The two feeds, the reminders' listing added to `catalogue`.
FeedPages hotAndReminderFeeds(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);

} // namespace devserver
