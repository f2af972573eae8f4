#pragma once
// The local API server's list of a user's watched goods ("Goods/getUserAttentionGoods"): every
// user starts watching the goods of "watch/attention_goods.json" (each a catalogue goods named by
// its own id, with curves with days the server filled in, marked "n", and missing days, null, its
// price class taken from the goods' state and price at the moment asked), less
// what the user unwatched through "Goods/removeCollection", and every goods item the user watched
// through "Goods/addCollection" with any id a list gave it, once, the latest first: its price then
// and now, its price class from then to now, its prices since and the days watched; the words under
// every curve count how often it fell and rose over the days it shows. The list is
// filtered by "type" (0 all, 1 price down, 2 price up, 3 no longer buyable), paged by "page" and
// "limit", and headed by the figures of the whole list.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
class WatchBook;
struct Options;

// The fixture's goods are those `watches` has every user watch from the start.
void addStareRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                    const std::shared_ptr<WatchBook>& watches);

} // namespace devserver
