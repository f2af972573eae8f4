#pragma once
// The local API server's advance notices. "Basis/getPredictionList" answers the day's flash-sale
// hour slots of "api/Basis/getPredictionList.json" moved onto the day the app asks for ("day_time",
// its noon), each slot reported begun once the app's time (the request's "timestamp") has passed
// ten past its hour; so a test on the manual clock can stand before, inside and after a slot.
// "Goods/getPridictionGoodsList" answers the goods of the slot that starts at "start_time", status by status and page
// by page, with the counts of "watch/notice_goods.json".

namespace devserver {

class DevServer;
struct Options;

// The two routes, with the fixtures of `options`.
void addNoticeRoutes(DevServer& server, const Options& options);

} // namespace devserver
