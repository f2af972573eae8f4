#pragma once
// The local API server's goods of the home page's hot channel (tag 76: ranked goods with the
// editors' comments and tags) and reminder channel (tag 55: four feeds by status and is_recommend,
// coming sales in status 1 and running ones in status 2), paged by page and limit from
// "home/hot_remind_goods.json" over the goods pool of "home/channel_goods.json".

#include <cstdint>
#include <functional>
#include <optional>

namespace devserver {

struct Options;
struct Reply;
struct ReceivedRequest;

// The page of a hot or reminder feed request ("Goods/getTagGoodsList_v1" with a "status" pair and
// tag 76, or tag 55 with an "is_recommend" pair); nothing for any other request of the route.
using FeedPages = std::function<std::optional<Reply>(const ReceivedRequest&)>;

// The goods feeds' paging markers count down from here: newer goods have larger markers.
inline constexpr int64_t NewestMarker = 1797000000;
FeedPages hotAndReminderFeeds(const Options& options);

} // namespace devserver
