#pragma once
// What the reminder detail tells the list that opened it when the user leaves: the goods item as
// it now stands.

#include <memory>

class GoodsModel;

class RemindDetailVCDelegate {
public:
    virtual ~RemindDetailVCDelegate() = default;
    virtual void goodsChanged(const std::shared_ptr<GoodsModel>& goods) = 0;
};
