#pragma once
// What the physical gift page hears from the exchange confirmation it opened: the exchange went
// through and the gift's count is already one lower.

#include <memory>

class GiftModel;

class EntityExcDelegate {
public:
    virtual ~EntityExcDelegate() = default;
    virtual void entityExcSuccess(const std::shared_ptr<GiftModel>& gift) = 0;
};
