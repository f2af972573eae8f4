#pragma once
// What the in-app goods detail tells the list or screen that opened it when the user leaves: the
// goods item as it now stands. A list that adopts this and GoodsLinkDelegate answers both with one
// goodsChanged().

#include <memory>

class GoodsModel;

class LocalDetailVCDelegate {
public:
    virtual ~LocalDetailVCDelegate() = default;
    virtual void goodsChanged(const std::shared_ptr<GoodsModel>& goods) = 0;
};
