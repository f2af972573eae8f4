#pragma once
// The exchange confirmation of a physical gift, as far as the address goes for now: the card with
// the consignee and the address the gift ships to. A tap on the card opens the address chooser,
// whose pick replaces the four lines; going back from the chooser after the shown address was
// deleted there closes this screen too.

#include "AddressListDelegate.h"
#include "MMViewController.h"

#include "kit/ui/Label.h"

#include <memory>

class AddressModel;

class EntityExcViewController : public MMViewController, public AddressListDelegate {
public:
    void setAddress(std::shared_ptr<AddressModel> address) { m_address = std::move(address); }
    const std::shared_ptr<AddressModel>& address() const { return m_address; }

    void viewDidLoad() override;

    // A tap on the consignee card.
    void modifyAction();
    void selectAddress(const std::shared_ptr<AddressModel>& address) override;
    void hasNotAddress(bool gone) override;

private:
    // Builds the consignee card 12 below the top; returns its bottom edge.
    double addAddressInfo();
    void showAddress();

    std::shared_ptr<AddressModel> m_address;
    std::shared_ptr<kit::ui::Label> m_lbName;
    std::shared_ptr<kit::ui::Label> m_lbStreet;
    std::shared_ptr<kit::ui::Label> m_lbTelNum;
    std::shared_ptr<kit::ui::Label> m_lbQQNum;
};
