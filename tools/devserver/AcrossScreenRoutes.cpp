/*
 * Answers a request for a receive code with four digits worked out from the goods id and a counter
 * in KeptState, so that repeated requests for the same goods get different codes.
 */
#include "AcrossScreenRoutes.h"

#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "KeptState.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <memory>

namespace devserver {

namespace {

Reply codeReply(KeptState& kept, const ReceivedRequest& request) {
    Reply reply;
    int64_t goods = integerPair(request, "goods_id", 0);
    // A missing id falls back to 0 and is refused together with negative ones.
    if (goods <= 0) {
        reply.body = envelope(NoGoods, NoGoodsMessage);
        return reply;
    }
    // Spread over the four digits, so that codes with leading zeros come up too.
    int64_t number = (goods * 37 + kept.next("across screen codes", 0) * 7919) % 10000;
    // Goods 12 gives 444 at counter 0, written "0444", and 444 + 7919 = 8363 at counter 1.
    char code[8];
    std::snprintf(code, sizeof code, "%04lld", static_cast<long long>(number));
    nlohmann::json data{{"code", code}, {"create_time", static_cast<int64_t>(std::time(nullptr))}};
    reply.body = envelope(0, "", data.dump());
    return reply;
}

} // namespace

void addAcrossScreenRoutes(DevServer& server) {
    server.addRoute("Goods/getAcrossScreenCode",
                    [kept = server.keptState()](const ReceivedRequest& request) { return codeReply(*kept, request); });
}

} // namespace devserver
