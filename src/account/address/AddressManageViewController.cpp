/*
 * Keeps the editable address list: rows open the form, a button adds an address and a swipe
 * deletes one. Changes appear in the local array at once; a refused deletion is undone, and a
 * stored address is followed by a fresh fetch. The remembered row index links an open form to its
 * place in the array, so code that moves rows while a form is open must keep that index in step.
 * On leaving, the array is handed to the delegate.
 */
#include "AddressManageViewController.h"

#include "AccountForm.h"
#include "AddressCalls.h"
#include "AddressFormViewController.h"
#include "AddressScreenParts.h"
#include "AppNavigation.h"
#include "Utils.h"
#include "state/MMNetworkNotifcator.h"

#include "kit/ui/NavigationController.h"

#include <algorithm>

void AddressManageViewController::viewDidLoad() {
    AddressTableViewController::viewDidLoad();
    setTitle("管理收货地址");
    buildTable(address_parts::BottomBarHeight);
    address_parts::addBottomBar(
        *view(), "添加新地址", 120,
        account_form::onScreen(weakSelf<AddressManageViewController>(), &AddressManageViewController::addNewAddress));
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
    getShipAddress(true);
}

void AddressManageViewController::navLeftButtonAction() {
    tableView()->reloadData();
    if (auto delegate = m_delegate.lock()) {
        delegate->resetAddressArray(m_addressArray);
    }
    AddressTableViewController::navLeftButtonAction();
}

void AddressManageViewController::addNewAddress() {
    // With no remembered row, resetAddress appends the stored address instead of replacing one.
    m_updIndexPath.reset();
    pushForm(nullptr);
}

void AddressManageViewController::didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    size_t row = size_t(indexPath.row);
    if (row < m_addressArray.size()) {
        m_updIndexPath = row;
        pushForm(m_addressArray[row]);
    }
}

void AddressManageViewController::pushForm(const std::shared_ptr<AddressModel>& address) {
    auto nav = appNav();
    if (!nav) {
        return;
    }
    auto form = std::make_shared<AddressFormViewController>();
    form->setAddress(address);
    form->setDelegate(weakSelf<AddressManageViewController>());
    // The default button is offered only for an existing address, since choosing the default needs
    // an id the server already knows.
    form->setShowDefBtn(address != nullptr);
    nav->pushViewController(form, true);
}

bool AddressManageViewController::canEditRow(kit::ui::TableView&, const kit::ui::IndexPath&) {
    return true;
}

kit::ui::TableViewCellEditingStyle AddressManageViewController::editingStyleForRow(kit::ui::TableView&,
                                                                                   const kit::ui::IndexPath&) {
    return kit::ui::TableViewCellEditingStyle::Delete;
}

std::string AddressManageViewController::titleForDeleteConfirmationButton(kit::ui::TableView&,
                                                                          const kit::ui::IndexPath&) {
    return "删除";
}

// The request is started first, and when that is refused for lack of a network the row stays.
// Otherwise the row leaves without waiting for the reply, and handleRemove puts it back if the
// server does not confirm.
void AddressManageViewController::commitEditing(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
                                                const kit::ui::IndexPath& indexPath) {
    size_t row = size_t(indexPath.row);
    if (style != kit::ui::TableViewCellEditingStyle::Delete || row >= m_addressArray.size()) {
        return;
    }
    // This copy of the pointer outlives the erase below and travels with the request, so the
    // address can be restored.
    std::shared_ptr<AddressModel> address = m_addressArray[row];
    if (!removeAddress(address, row)) {
        return;
    }
    // The array must shrink before the table deletes the row, so that the table finds a row count
    // that matches its own.
    m_addressArray.erase(m_addressArray.begin() + std::ptrdiff_t(row));
    tableView.beginUpdates();
    tableView.deleteRows({indexPath}, kit::ui::TableViewRowAnimation::Fade);
    tableView.endUpdates();
    if (m_addressArray.empty()) {
        showNotAddress(true);
    }
}

bool AddressManageViewController::removeAddress(const std::shared_ptr<AddressModel>& address, size_t row) {
    if (!MMNetworkNotifcator::sharedNotifcator()->networkConnection()) {
        Utils::showCusRe(NoNetworkToast);
        return false;
    }
    // Each removal gets its own slot under a fresh number, so several deletions can be under way
    // at once without one replacing another.
    int64_t slot = m_nextRemoval++;
    auto& removal = m_removals[slot] = std::make_unique<MMRequestSlot>();
    auto weak = weakSelf<AddressManageViewController>();
    removal->start(address_calls::removeAddress(address->addID),
                   [weak, address, row, slot](const MMReplyEnvelope& reply) {
                       if (auto screen = weak.lock()) {
                           screen->handleRemove(reply, address, row, slot);
                       }
                   });
    return true;
}

// The row left at once; only the server's "errno" 0 makes that final. Otherwise the address comes
// back where it was, unless a list fetched meanwhile shows it already.
void AddressManageViewController::handleRemove(const MMReplyEnvelope& reply,
                                               const std::shared_ptr<AddressModel>& address, size_t row, int64_t slot) {
    m_removals.erase(slot);
    if (reply.succeeded()) {
        return;
    }
    bool listed = std::any_of(m_addressArray.begin(), m_addressArray.end(),
                              [&](const auto& entry) { return entry->addID == address->addID; });
    if (!listed) {
        // The old position is capped at the list's present size: an address removed from row 3 of
        // a list that now holds 2 entries goes to the end, at index 2.
        m_addressArray.insert(m_addressArray.begin() + std::ptrdiff_t(std::min(row, m_addressArray.size())), address);
        // The insertion pushes later rows down by one. If a form is open on row 2 and the address
        // returns to row 1, the form's row becomes 3.
        if (m_updIndexPath && *m_updIndexPath >= row) {
            ++*m_updIndexPath;
        }
        reloadAddresses();
    }
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        showMessage(NetworkTip);
    } else {
        Utils::showCusRe(RemoveFailedToast);
    }
}

// An edited address replaces the remembered row; a new one, or one whose row no longer exists, is
// appended. The index is cleared afterwards because the form closes once it has reported.
void AddressManageViewController::resetAddress(const std::shared_ptr<AddressModel>& address) {
    if (address) {
        if (m_updIndexPath && *m_updIndexPath < m_addressArray.size()) {
            m_addressArray[*m_updIndexPath] = address;
        } else {
            m_addressArray.push_back(address);
        }
        reloadAddresses();
    }
    m_updIndexPath.reset();
    // The server's order and default replace the guess made here.
    getShipAddress(false);
}

// Moves the edited row to the front: with A, B, C and row 2 remembered, the list becomes C, A, B.
// Row 0 is already in place and is left alone.
void AddressManageViewController::setDefaultAddress(const std::shared_ptr<AddressModel>& address) {
    if (!address || !m_updIndexPath || *m_updIndexPath == 0 || *m_updIndexPath >= m_addressArray.size()) {
        return;
    }
    m_addressArray.erase(m_addressArray.begin() + std::ptrdiff_t(*m_updIndexPath));
    m_addressArray.insert(m_addressArray.begin(), address);
    // The form is still open, so the index follows the address to the front; a later save then
    // replaces the right row.
    m_updIndexPath = 0;
    tableView()->reloadData();
}
