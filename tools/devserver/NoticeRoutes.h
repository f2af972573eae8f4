#pragma once
// The local API server's advance notices. "Basis/getPredictionList" answers the day's flash-sale
// hour slots of "api/Basis/getPredictionList.json" moved onto the day the app asks for ("day_time",
// its noon), each slot reported begun once the app's time (the request's "timestamp") has passed
// ten past its hour; so a test on the manual clock can stand before, inside and after a slot.
// "Goods/getPridictionGoodsList" answers the goods of the slot that starts at "start_time", status
// by status and page by page, with the counts of "watch/notice_goods.json": goods of the catalogue,
// each once in the slot, on sale from ten past the slot's start to its end, under ids of their own
// for each day, hour and place.

#include <memory>

namespace devserver {

class DevServer;
class GoodsCatalogue;
struct Options;

// The two routes, with the fixtures of `options`.
void addNoticeRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);

} // namespace devserver
