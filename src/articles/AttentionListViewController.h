#pragma once
// "我分享过的文章": what the user has shared or collected, in one paged list: articles, goods of the
// two supported shops, goods taken out of articles and pictures taken out of articles. A row opens
// the article page, the buy-link page or the picture viewer; a swipe ("删除") takes it out of the
// list and tells the server, and a shop goods row also goes by its own remove button. Opened from
// the Mine page once the user is logged in.
//
// Items are told apart by their kind and id, not by their row: a page never adds an item the list
// shows already, removals find their item wherever it stands, and the item taken out last by a
// swipe is kept out of later pages until the server's list has caught up (the guard, stored in
// Library/"ShareArticlesCacheData" with the row count "ShareArticleCount"). Removals run beside the
// page requests and never cancel them.

#include "GoodsLinkDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "net/ListPaging.h"
#include "net/MMHTTPRequestDelegate.h"
#include "widgets/DreloBaseView.h"

#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ArticleModel;
class AttentionModel;
class DreloFooterView;
class DreloHeaderView;
class GoodsModel;

class AttentionListViewController : public MMViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate,
                                    public MMHTTPRequestDelegate,
                                    public DreloBaseViewDelegate,
                                    public GoodsLinkDelegate {
public:
    static constexpr const char* Title = "我分享过的文章";
    static constexpr const char* ListPath = "Fx/getUserAttention";
    static constexpr const char* RemovePath = "Fx/doAttention";
    static constexpr const char* RemoveShopGoodsPath = "Goods/removeCollection";
    static constexpr const char* CountSetting = "ShareArticleCount";
    static constexpr const char* GuardFile = "ShareArticlesCacheData";
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* NoMoreToast = "当前的收藏只有这些";
    static constexpr int64_t PageSize = 40;
    // The group-buy channel: its articles open in group mode.
    static constexpr int64_t GroupChannel = 33;

    // The kinds of the server's "object_type".
    enum Kind : int64_t { ShopGoods = 0, Article = 1, ArticleGoods = 2, Picture = 3 };
    // One row: its kind and its record (a goods item for kinds 0 and 2).
    struct Row {
        int64_t type = ShopGoods;
        std::shared_ptr<GoodsModel> goods;
        std::shared_ptr<ArticleModel> article;
        std::shared_ptr<AttentionModel> picture;
    };
    // What the server knows an item by: its "object_type" and id.
    using ItemKey = std::pair<int64_t, std::string>;

    // Made and asking for the first page at once, before its view loads.
    static std::shared_ptr<AttentionListViewController> init();
    ~AttentionListViewController() override;

    // The items of a list reply that the list shows, in reply order (see the .cpp for the rules).
    static std::vector<Row> rowsOfReply(const kit::Value& reply);
    static ItemKey keyOf(const Row& row);
    // The row's height by its kind.
    static double heightOfRow(const Row& row);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void navLeftButtonAction() override;

    // Pull-down: the first page again; pull-up: the next page.
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    void getRequestList();
    // One tick of the shared timer: the visible shop goods rows' time texts.
    void refreshCountDownAction();
    // Would open the shops' cart list; no control calls it.
    void gotoShopCar();
    // Uncollects a shop goods item: its record, the lists that show it, and the server.
    void deleteShopGoods(const std::shared_ptr<GoodsModel>& goods);

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    bool canEditRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void commitEditing(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
                       const kit::ui::IndexPath& indexPath) override;
    std::string titleForDeleteConfirmationButton(kit::ui::TableView& tableView,
                                                 const kit::ui::IndexPath& indexPath) override;

    // Removals: only a failure is heard of, with the network tip.
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;

    const std::vector<Row>& dataSource() const { return m_rows; }
    int64_t curPage() const { return m_paging.page(); }
    bool isOver() const { return m_paging.isOver(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    // The table, made on first use.
    const std::shared_ptr<kit::ui::TableView>& tableView();
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    // The guard as stored.
    static std::optional<ItemKey> storedGuard();

private:
    void requestPage();
    void handleList(const MMReplyEnvelope& reply);
    void handleListFailure(const MMReplyEnvelope& reply);
    void mergePage(std::vector<Row> page);
    void applyGuard();
    void showNetView();
    void recoverRefreshState();
    // The placeholder while the list is empty; none while it has rows.
    void showNotView();
    void sendRemoval(const Row& row);
    // Takes the item out of the list and the table; its former position, or none when it was gone.
    std::optional<size_t> removeItem(const ItemKey& key);
    void removeRowAt(size_t position);
    void putBack(const Row& row, size_t position);
    void openRow(const Row& row);
    void openGoods(const Row& row);
    void openArticle(const Row& row);
    void keepGuard(const std::optional<ItemKey>& key);

    std::vector<Row> m_rows;
    std::optional<ItemKey> m_guard;
    // One page at a time; a failed page is asked for again, an empty one ends the list.
    ListPaging m_paging;
    bool m_asked = false;
    // 600 the first page again, 601 the next page.
    int64_t m_refreshType = 600;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
};
