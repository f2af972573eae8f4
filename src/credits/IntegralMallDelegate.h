#pragma once
// What the older gift mall screen tells the view that opened it: a gift was exchanged, so the
// credits it shows are lower by the gift's cost.

#include <memory>

class GiftModel;

class IntegralMallDelegate {
public:
    virtual ~IntegralMallDelegate() = default;
    virtual void refreshUserScore(const std::shared_ptr<GiftModel>& gift) = 0;
};
