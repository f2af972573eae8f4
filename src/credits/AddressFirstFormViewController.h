#pragma once
// "收货地址" for a user who has no shipping address yet, opened by the physical gift page in the
// middle of an exchange: the address form's six checked fields, and once the server has stored the
// address, the exchange confirmation for it and the gift takes the form's place on the stack.

#include "AddressFormViewController.h"

#include <memory>

class GiftModel;

class AddressFirstFormViewController : public AddressFormViewController {
public:
    // The gift being exchanged; set before the form shows.
    void setInteModel(std::shared_ptr<GiftModel> gift) { m_inteModel = std::move(gift); }
    const std::shared_ptr<GiftModel>& inteModel() const { return m_inteModel; }

protected:
    void didStoreAddress(const std::shared_ptr<AddressModel>& stored) override;

private:
    std::shared_ptr<GiftModel> m_inteModel;
};
