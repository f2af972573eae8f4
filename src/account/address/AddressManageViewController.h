#pragma once
// "管理收货地址": all the user's shipping addresses, default first. A row opens the address form
// to edit it or make it the default, "添加新地址" opens the form for a new one, and a swipe deletes
// a row. A deletion the server refuses, or that does not reach it, brings the row back. Leaving the
// screen hands the list as it stands to the delegate (the chooser).

#include "AddressFormDelegate.h"
#include "AddressManageDelegate.h"
#include "AddressTableViewController.h"

#include <map>
#include <optional>

class AddressManageViewController : public AddressTableViewController, public AddressFormDelegate {
public:
    static constexpr const char* NoNetworkToast = "网络不给力";
    static constexpr const char* RemoveFailedToast = "删除失败";

    void setDelegate(std::weak_ptr<AddressManageDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void navLeftButtonAction() override;

    // "添加新地址".
    void addNewAddress();

    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    bool canEditRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    kit::ui::TableViewCellEditingStyle editingStyleForRow(kit::ui::TableView& tableView,
                                                          const kit::ui::IndexPath& indexPath) override;
    std::string titleForDeleteConfirmationButton(kit::ui::TableView& tableView,
                                                 const kit::ui::IndexPath& indexPath) override;
    void commitEditing(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
                       const kit::ui::IndexPath& indexPath) override;

    void resetAddress(const std::shared_ptr<AddressModel>& address) override;
    void setDefaultAddress(const std::shared_ptr<AddressModel>& address) override;

private:
    // Sends the removal; false (with the toast) when there is no network.
    bool removeAddress(const std::shared_ptr<AddressModel>& address, size_t row);
    void handleRemove(const MMReplyEnvelope& reply, const std::shared_ptr<AddressModel>& address, size_t row,
                      int64_t slot);
    void pushForm(const std::shared_ptr<AddressModel>& address);

    std::weak_ptr<AddressManageDelegate> m_delegate;
    // The row opened in the form for editing; none while adding.
    std::optional<size_t> m_updIndexPath;
    // Each removal waits for its own reply.
    std::map<int64_t, std::unique_ptr<MMRequestSlot>> m_removals;
    int64_t m_nextRemoval = 0;
};
