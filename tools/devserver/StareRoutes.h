#pragma once
// The local API server's list of a user's watched goods ("Goods/getUserAttentionGoods"): every
// user starts watching the goods of "watch/attention_goods.json" (each a catalogue goods named by
// its id, with curves with days the server filled in, marked "n", and missing days, null), less
// what the user unwatched through "Goods/removeCollection". The list is filtered by "type" (0 all,
// 1 price down, 2 price up, 3 no longer buyable), paged by "page" and "limit", and headed by the
// figures of the whole list.

#include <memory>

namespace devserver {

class DevServer;
class GoodsCatalogue;
class WatchBook;
struct Options;

void addStareRoutes(DevServer& server, const Options& options, std::shared_ptr<const WatchBook> watches,
                    const std::shared_ptr<GoodsCatalogue>& catalogue);

} // namespace devserver
