#pragma once
// The local API server's advance notices. "Basis/getPredictionList" answers the day's flash-sale
// hour slots of "api/Basis/getPredictionList.json" moved onto the day the app asks for ("day_time",
// its noon), each slot reported begun once the app's time (the request's "timestamp") has passed
// ten past its hour, so a test on the manual clock can stand before, inside and after a slot; each
// slot counts the goods whose sale starts in it, and its lines (the shops and malls selling in it)
// cover them, each goods once, every shop or mall with goods in the slot among them.
// "Goods/getPridictionGoodsList" answers the goods of the slot from "start_time" to "stop_time":
// the catalogue's goods whose sale starts then, of the malls "shops" names, with their own sale
// times: those not ended at the moment asked in status 1, the ended ones in status 2, page by page.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct Options;

// The two routes, with the fixtures of `options`.
void addNoticeRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
