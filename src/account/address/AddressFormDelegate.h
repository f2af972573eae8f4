#pragma once
// What the address form tells the list that opened it.

#include <memory>

class AddressModel;

class AddressFormDelegate {
public:
    virtual ~AddressFormDelegate() = default;
    // The server stored this address (added or changed); the form closes.
    virtual void resetAddress(const std::shared_ptr<AddressModel>& address) = 0;
    // The server took this address as the default; the form stays open.
    virtual void setDefaultAddress(const std::shared_ptr<AddressModel>& /*address*/) {}
};
