#pragma once
// What the address chooser and the address management share: the user's addresses from the server
// in a table of AddressListCells (the first row marked as the default), loaded when the screen is
// built (under the loading view) and on each pull-down, and the empty-list view exactly while the
// list is empty. A failed load keeps the rows and says so in the tip bar.

#include "AddressModel.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "widgets/DreloHeaderView.h"

#include "kit/ui/TableView.h"

#include <memory>

class NotAddressView;

class AddressTableViewController : public MMViewController,
                                   public kit::ui::TableViewDataSource,
                                   public kit::ui::TableViewDelegate,
                                   public DreloBaseViewDelegate {
public:
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

    ~AddressTableViewController() override;

    const AddressModel::List& addressArray() const { return m_addressArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    bool isShowingNotAddress() const;

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    // A pull-down while a list request runs starts no second one.
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;

protected:
    // The table over the view, `bottomSpace` short of its foot, with its pull-down header.
    void buildTable(double bottomSpace);
    // The list request; `withLoading` shows the loading view over the screen meanwhile.
    void getShipAddress(bool withLoading);
    // Shows the list as it stands: the rows, and the empty-list view when there is none.
    void reloadAddresses();
    void showNotAddress(bool empty);
    AddressModel::List m_addressArray;

private:
    void dealAddressData(const MMReplyEnvelope& reply);
    void endRequest();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<NotAddressView> m_notAddressView;
    MMRequestSlot m_request;
};
