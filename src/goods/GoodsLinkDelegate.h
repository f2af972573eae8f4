#pragma once
// What the buy-link page tells the list or screen that opened it when it closes: the goods item as
// it now stands (its watch state may have changed), and that the opener may count its own page
// view again. The second is optional.

#include <memory>

class GoodsModel;

class GoodsLinkDelegate {
public:
    virtual ~GoodsLinkDelegate() = default;
    virtual void goodsChanged(const std::shared_ptr<GoodsModel>& goods) = 0;
    virtual void addPvStat() {}
};
