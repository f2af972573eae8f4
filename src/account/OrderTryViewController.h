#pragma once
// The two marketplaces for one purpose of the Mine page: the user's orders (0, "我的订单"), trials
// (1, "我的试用", only marketplaces with a trial centre) or shopping cart (2, "我的购物车"). A row
// opens that marketplace's page for the purpose.

#include "MinePageScreen.h"

#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class RealShopModel;

class OrderTryViewController : public MinePageScreen,
                               public kit::ui::TableViewDataSource,
                               public kit::ui::TableViewDelegate {
public:
    static constexpr int64_t Orders = 0;
    static constexpr int64_t Trials = 1;
    static constexpr int64_t Cart = 2;
    static constexpr double RowHeight = 50;

    // The texts of a purpose: the list's title, the word after a shop's name in its row, and the
    // place the shop page's login tip names.
    struct Purpose {
        const char* title;
        const char* rowText;
        const char* tipPlace;
    };
    // Any purpose other than trials and the cart reads as orders.
    static const Purpose& purpose(int64_t viewType);

    // Set before the page loads.
    void setViewType(int64_t viewType) { m_viewType = viewType; }
    int64_t viewType() const { return m_viewType; }

    void viewDidLoad() override;

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    const std::vector<std::shared_ptr<RealShopModel>>& dataArray() const { return m_dataArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }

private:
    void buildTable();

    int64_t m_viewType = Orders;
    std::vector<std::shared_ptr<RealShopModel>> m_dataArray;
    std::shared_ptr<kit::ui::TableView> m_tableView;
};
