#pragma once
// A watched goods item of the watched-goods screen: the goods record with the watch facts the
// server adds (price class since the item was watched, the price then and the change, the daily
// price curve with its lines and note) and whether the screen shows its curve row. Built only from
// the items of the watched-goods list reply.

#include "StarePoint.h"

#include "store/GoodsModel.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StareGoodsModel : public GoodsModel {
public:
    // The price classes of `goodsFlag`; other values show no class.
    static constexpr int64_t OffShelf = 1;
    static constexpr int64_t Preview = 2;
    static constexpr int64_t PriceUp = 3;
    static constexpr int64_t PriceDown = 4;
    static constexpr int64_t Unchanged = 5;
    // The shop activity whose goods ship free.
    static constexpr int64_t FreeShippingActivity = 54;

    // One item of the reply's "data" list; null when the item is no object or its "goodsInfo" is
    // none. JSON null counts as a missing key; missing keys keep the record's defaults.
    static std::shared_ptr<StareGoodsModel> stareGoodsWithItem(const kit::Value& item);

    bool isShowCurve = false;
    int64_t goodsFlag = 0;
    // The change since the item was watched and the price then, in yuan.
    double gapPrice = 0;
    double starePrice = 0;
    // Oldest day first; the last point is today.
    std::vector<StarePoint> curvePointArray;
    std::vector<std::string> curveWordArray;
    std::string stareText;

private:
    void readGoodsInfo(const kit::Value& info);
    void readWatchFacts(const kit::Value& item);
};
