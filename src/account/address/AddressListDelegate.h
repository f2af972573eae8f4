#pragma once
// What the screen that opens the address chooser (the gift exchange) hears from it.

#include <memory>

class AddressModel;

class AddressListDelegate {
public:
    virtual ~AddressListDelegate() = default;
    // The user picked this address (the chooser closes itself).
    virtual void selectAddress(const std::shared_ptr<AddressModel>& address) = 0;
    // The user went back without picking; true when the address the opener holds is no longer listed.
    virtual void hasNotAddress(bool gone) = 0;
};
