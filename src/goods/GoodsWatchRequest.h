#pragma once
// The watch and unwatch of one goods item from the goods screens (the buy-link page, the in-app
// detail): the screen changes the state in the shared goods item at once, then sends it here. A
// request that fails or that the server refuses puts the state back, so that a watch the server
// never took is not shown as done, and tells the user why.

#include "MMRequestSlot.h"

#include <functional>
#include <memory>
#include <string>

class GoodsModel;

class GoodsWatchRequest {
public:
    static constexpr const char* AddPath = "Goods/addCollection";
    static constexpr const char* RemovePath = "Goods/removeCollection";

    // Watched becomes not watched and the count one lower, not watched the reverse. The path to
    // send; empty (and nothing changed) for any other status.
    static std::string toggle(GoodsModel& goods);
    // POSTs the change already made in `goods` (path form and body "goods_id") through `slot`.
    // On success the change toast shows when `toastOnSuccess`. On failure, unless a later change
    // came meanwhile, the state goes back, is saved as the last changed goods, "CollectChange" is
    // posted and `restored` runs; then the no-network tip (transport) or the server's message.
    static void send(MMRequestSlot& slot, const std::shared_ptr<GoodsModel>& goods, const std::string& path,
                     bool toastOnSuccess, std::function<void()> restored);
    // Saves the item as the last changed goods and tells the lists ("CollectChange", no object).
    static void announce(const std::shared_ptr<GoodsModel>& goods);
};
