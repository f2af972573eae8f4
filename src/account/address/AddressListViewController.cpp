/*
 * Lets the user pick one address and reports the outcome to the screen that opened it. Picking a
 * row and going back are separate exits: the first hands over the address, the second only says
 * whether the opener's address is gone. The list can also be replaced by the management screen,
 * which returns its own copy without a new request.
 */
#include "AddressListViewController.h"

#include "AccountForm.h"
#include "AddressManageViewController.h"
#include "AddressScreenParts.h"
#include "AppNavigation.h"

#include "kit/ui/NavigationController.h"

#include <algorithm>

void AddressListViewController::viewDidLoad() {
    AddressTableViewController::viewDidLoad();
    address_parts::setRightTextItem(navigationItem(), "管理", {40, 40}, kit::ui::Font::system(15),
                                    account_form::onScreen(weakSelf<AddressListViewController>(),
                                                           &AddressListViewController::navRightButtonAction));
    setTitle("选择收货地址");
    buildTable(0);
    getShipAddress(true);
}

// The opener learns while the chooser is still on top whether its address is still listed.
void AddressListViewController::navLeftButtonAction() {
    // Compared by id, since the list may hold a different object for the same address. With id 7
    // held and 3 and 7 listed, the result is false; with no address held or an empty list it is
    // true.
    bool gone = !m_defAddress || std::none_of(m_addressArray.begin(), m_addressArray.end(), [this](const auto& entry) {
        return entry->addID == m_defAddress->addID;
    });
    if (auto delegate = m_delegate.lock()) {
        delegate->hasNotAddress(gone);
    }
    AddressTableViewController::navLeftButtonAction();
}

void AddressListViewController::navRightButtonAction() {
    auto manage = std::make_shared<AddressManageViewController>();
    manage->setDelegate(weakSelf<AddressListViewController>());
    if (auto nav = appNav()) {
        nav->pushViewController(manage, true);
    }
}

void AddressListViewController::didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    size_t row = size_t(indexPath.row);
    auto delegate = m_delegate.lock();
    // Without a living delegate the pick has no receiver, so the chooser stays open.
    if (row >= m_addressArray.size() || !delegate) {
        return;
    }
    delegate->selectAddress(m_addressArray[row]);
    if (auto nav = appNav()) {
        // Pops directly instead of calling navLeftButtonAction, which would also send
        // hasNotAddress after a successful pick.
        nav->popViewController(true);
    }
}

void AddressListViewController::resetAddressArray(const AddressModel::List& addresses) {
    m_addressArray = addresses;
    reloadAddresses();
}

void AddressListViewController::resetAddress(const std::shared_ptr<AddressModel>& address) {
    if (address) {
        m_addressArray.push_back(address);
    }
    reloadAddresses();
}
