/*
 * Loads the address list, keeps it in `m_addressArray` and feeds the table from that array. A
 * request goes out through `m_request`, its reply ends both progress displays, and a list in it
 * replaces the rows. Subclasses may change the array themselves and then call reloadAddresses.
 * buildTable has to run before any of this, because the reply handling uses the table and the
 * header without a null check.
 */
#include "AddressTableViewController.h"

#include "AddressCalls.h"
#include "AddressListCell.h"
#include "NotAddressView.h"

#include <nlohmann/json.hpp>

AddressTableViewController::~AddressTableViewController() {
    // The header is made in buildTable, so it is null on a screen whose table was never built. Its
    // delegate is this very screen and is cleared here.
    if (m_header) {
        m_header->free();
        m_header->setDelegate({});
    }
}

// Hands out shared pointers to the screen itself as data source and delegate, so the screen must
// already be owned by a shared pointer. With a view 600 high and a `bottomSpace` of 44 the table
// is 556 high.
void AddressTableViewController::buildTable(double bottomSpace) {
    kit::ui::Rect area = view()->bounds();
    m_tableView = std::make_shared<kit::ui::TableView>(
        kit::ui::Rect{0, 0, area.size.width, area.size.height - bottomSpace}, kit::ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<AddressTableViewController>()));
    m_tableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<AddressTableViewController>()));
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(kit::ui::Color::clear());
    m_tableView->setTableFooterView(std::make_shared<kit::ui::View>());
    view()->addSubview(m_tableView);
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(sharedSelf<AddressTableViewController>()));
}

void AddressTableViewController::getShipAddress(bool withLoading) {
    if (withLoading) {
        showLoading();
    }
    // The callback holds the screen weakly: a pending reply does not keep a closed screen alive,
    // and one that comes after its end is ignored.
    auto weak = weakSelf<AddressTableViewController>();
    m_request.start(address_calls::getAddress(), [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->dealAddressData(reply);
        }
    });
}

// The server's list replaces the rows whatever its "errno"; anything else leaves them.
void AddressTableViewController::dealAddressData(const MMReplyEnvelope& reply) {
    // Comes before the outcome is looked at, so that the early return below cannot leave the
    // header or the loading view running.
    endRequest();
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        showMessage(NetworkTip);
        return;
    }
    if (const kit::Value* data = kit::member(reply.reply(), "data"); data && data->is_array()) {
        m_addressArray = AddressModel::addressListWithData(*data);
        m_tableView->reloadData();
    }
    // Reached with or without a new list: an empty array has cleared the rows and brings up the
    // empty-list view, while a reply without an array is judged by the rows that were kept.
    showNotAddress(m_addressArray.empty());
}

// Ends both displays because the reply does not tell whether a pull-down or a load with the
// loading view started it.
void AddressTableViewController::endRequest() {
    m_header->endRefreshing();
    hideLoading();
}

void AddressTableViewController::reloadAddresses() {
    m_tableView->reloadData();
    showNotAddress(m_addressArray.empty());
}

// May be called repeatedly with the same value. The view is built on first need, kept after
// removal for the next time, and added only while it has no superview.
void AddressTableViewController::showNotAddress(bool empty) {
    if (!empty) {
        if (m_notAddressView) {
            m_notAddressView->removeFromSuperview();
        }
        return;
    }
    if (!m_notAddressView) {
        m_notAddressView = NotAddressView::initInView(*view());
    }
    if (!m_notAddressView->superview()) {
        view()->addSubview(m_notAddressView);
    }
}

bool AddressTableViewController::isShowingNotAddress() const {
    return m_notAddressView && m_notAddressView->superview();
}

int AddressTableViewController::numberOfRows(kit::ui::TableView&, int) {
    return int(m_addressArray.size());
}

double AddressTableViewController::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath&) {
    return AddressListCell::Height;
}

// The server lists the default first, so the first row is the default whatever the reply says.
std::shared_ptr<kit::ui::TableViewCell> AddressTableViewController::cellForRow(kit::ui::TableView& tableView,
                                                                               const kit::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AddressListCell>(tableView.dequeueReusableCell(AddressListCell::Identifier));
    if (!cell) {
        cell = AddressListCell::initWithReuseIdentifier(AddressListCell::Identifier);
        cell->setAccessoryType(kit::ui::TableViewCellAccessory::None);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::Gray);
    }
    size_t row = size_t(indexPath.row);
    if (row < m_addressArray.size()) {
        // Written into the shared record each time its cell is filled, false as well as true. When
        // row 0 is deleted, the next reload marks the record that moved up, and one that moved
        // down loses the mark.
        m_addressArray[row]->isDefault = row == 0;
        cell->setAddress(m_addressArray[row]);
    }
    return cell;
}

void AddressTableViewController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (m_request.isRunning()) {
        // The pulled header is not left spinning: the reply already under way stops it through
        // endRequest.
        return;
    }
    if (&refreshView == m_header.get()) {
        getShipAddress(false);
    }
}
