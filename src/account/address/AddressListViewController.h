#pragma once
// "选择收货地址": the chooser the gift exchange opens to pick the address a physical gift ships to.
// It lists the user's addresses, default first; a tapped row goes back to the delegate and closes
// the chooser, "管理" opens the address management, whose list comes back here when the user
// leaves it. Going back without a pick tells the delegate whether the address it holds is gone.

#include "AddressFormDelegate.h"
#include "AddressListDelegate.h"
#include "AddressManageDelegate.h"
#include "AddressTableViewController.h"

class AddressListViewController : public AddressTableViewController,
                                  public AddressFormDelegate,
                                  public AddressManageDelegate {
public:
    void setDelegate(std::weak_ptr<AddressListDelegate> delegate) { m_delegate = std::move(delegate); }
    // The address the opener holds now; only read when the user goes back.
    void setDefAddress(std::shared_ptr<AddressModel> address) { m_defAddress = std::move(address); }
    const std::shared_ptr<AddressModel>& defAddress() const { return m_defAddress; }

    void viewDidLoad() override;
    void navLeftButtonAction() override;
    // "管理".
    void navRightButtonAction();

    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void resetAddressArray(const AddressModel::List& addresses) override;
    // No control opens the form from here; an address it stores is appended.
    void resetAddress(const std::shared_ptr<AddressModel>& address) override;

private:
    std::weak_ptr<AddressListDelegate> m_delegate;
    std::shared_ptr<AddressModel> m_defAddress;
};
