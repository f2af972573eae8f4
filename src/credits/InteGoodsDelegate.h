#pragma once
// What the virtual gift page tells the gift list that opened it: a gift was exchanged.

#include <memory>

class GiftModel;

class InteGoodsDelegate {
public:
    virtual ~InteGoodsDelegate() = default;
    virtual void excSuccess(const std::shared_ptr<GiftModel>& gift) = 0;
};
