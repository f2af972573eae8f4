#pragma once
// The goods the user watches, one tab per price class (all, price down, price up, no longer
// buyable), paged from the server. Each goods row shows the price when it was watched and the
// change since, and folds out its price curve; the all-goods tab heads the list with the watch
// figures. A row swiped left unwatches its goods item (the first unwatch anywhere explains the
// watch once); a tapped row opens through the goods router. Opened from the Mine page and after a
// login that was asked for to show the watched goods.
//
// An unwatch takes the row away at once; when the server does not take it, the row, the figures
// and the watch state come back and the user is told.

#include "STGoodsTableViewCellDelegate.h"
#include "StareGoodsModel.h"

#include "app/MMRequestSlot.h"
#include "app/MMViewController.h"
#include "goods/GoodsLinkDelegate.h"
#include "goods/LocalDetailVCDelegate.h"
#include "net/ListPaging.h"
#include "widgets/DreloBaseView.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DreloFooterView;
class DreloHeaderView;
class MMIndicatorView;
class STCurveTableViewCell;

class StareViewController : public MMViewController,
                            public kit::ui::TableViewDataSource,
                            public kit::ui::TableViewDelegate,
                            public STGoodsTableViewCellDelegate,
                            public DreloBaseViewDelegate,
                            public MMCustomAlertViewDelegate,
                            public GoodsLinkDelegate,
                            public LocalDetailVCDelegate {
public:
    enum GoodsType : int64_t { AllGoods = 0, PriceDownGoods = 1, PriceUpGoods = 2, InvalidGoods = 3 };
    // How an empty reply is taken: a reload shows the empty state, a further page changes nothing.
    static constexpr int64_t ReloadRequest = 600;
    static constexpr int64_t MoreRequest = 601;
    static constexpr int64_t PageSize = 40;
    static constexpr const char* Title = "盯着的商品";
    static constexpr const char* ListPath = "Goods/getUserAttentionGoods/";
    static constexpr const char* UnwatchPath = "Goods/removeCollection";
    static constexpr const char* UnwatchButtonTitle = "取消盯";
    static constexpr const char* UnwatchedToast = "取消盯的商品成功";
    static constexpr const char* FailureTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* GoodsCollectChangeNotification = "GoodsCollectChange";
    static constexpr const char* CollectChangeNotification = "CollectChange";
    static constexpr const char* RemoveConfirmedSetting = "ShowRemoveCollectionTitle";
    static constexpr const char* EntrancePrefix = "盯的商品_";

    static const std::array<const char*, 4>& tabTitles();
    // The one-line header of tabs 1 to 3 (index 0 unused) and their empty-state texts.
    static const std::array<const char*, 4>& tabHeaderTexts();
    static const std::array<const char*, 4>& emptyTexts();

    StareViewController();
    ~StareViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The list's first or next page for the current tab.
    void requestGoods();
    void siftAction(int64_t tab);
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    bool canEditRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void commitEditing(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    std::string titleForDeleteConfirmationButton(kit::ui::TableView& tableView,
                                                 const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    void removeStare(STGoodsTableViewCell& cell) override;
    void showPriceCurve(STGoodsTableViewCell& cell) override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;

    const std::vector<std::shared_ptr<StareGoodsModel>>& goodsArray() const { return m_goodsArray; }
    int64_t goodsType() const { return m_goodsType; }
    int64_t page() const { return m_paging.page(); }
    bool isOver() const { return m_paging.isOver(); }
    int64_t reqType() const { return m_reqType; }
    int64_t totalCnt() const { return m_totalCnt; }
    int64_t downCnt() const { return m_downCnt; }
    int64_t upCnt() const { return m_upCnt; }
    int64_t checkTimes() const { return m_checkTimes; }
    bool isLoadingList() const { return m_paging.isRequesting(); }
    // An unwatch waits for the server's answer.
    bool isUnwatching() const;
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }
    const std::shared_ptr<kit::ui::View>& tableHeaderView() const { return m_tableHeaderView; }
    const std::shared_ptr<kit::ui::View>& noGoodsImageView() const { return m_noGoodsImageView; }
    const std::shared_ptr<kit::ui::View>& noGoodsView() const { return m_noGoodsView; }

private:
    // One unwatch on its way: what to put back when the server does not take it.
    struct PendingUnwatch {
        std::shared_ptr<StareGoodsModel> goods;
        int64_t tab = 0;
        size_t section = 0;
        // The list it was taken from; a reload since makes a new list.
        int64_t listGeneration = 0;
        bool figuresLowered = false;
        bool done = false;
        MMRequestSlot slot;
    };

    void buildNavigationButtons();
    void buildTabBar();
    void buildTable();
    void observeNotifications();
    void openShoppingCart();

    void handleGoodsList(const MMReplyEnvelope& reply);
    void dealGoodsInfo(const kit::Value& number);
    void handleListFailure(const MMReplyEnvelope& reply);
    void showTabHeader();
    void showFiguresHeader();
    std::shared_ptr<kit::ui::View> makeFiguresHeader();
    void addFiguresBox(const kit::ui::Rect& frame, const char* image, kit::ui::Point imageAt, double titleGap,
                       const std::string& title, const std::string& figure);
    double addFiguresBar(double top, int64_t count, const kit::ui::Color& colour, const char* image,
                         const std::string& countTitle, double rightInset, double labelLift);
    void showNowGoods();
    void emptyList();

    void confirmUnwatch(const kit::ui::IndexPath& indexPath);
    void removeSection(size_t section);
    void removeStareGoods(const std::shared_ptr<StareGoodsModel>& goods, size_t section);
    void lowerFigures(int64_t flag, int64_t by);
    void refreshFiguresHeader();
    void handleUnwatch(PendingUnwatch& pending, const MMReplyEnvelope& reply);
    void restoreUnwatched(const PendingUnwatch& pending);
    void reGetDataWithCollectChange(const kit::Notification& notification);

    std::vector<std::shared_ptr<StareGoodsModel>> m_goodsArray;
    int64_t m_goodsType = AllGoods;
    int64_t m_reqType = ReloadRequest;
    // One page at a time; a failed page is asked for again, an empty one ends the list.
    ListPaging m_paging;
    std::list<PendingUnwatch> m_unwatches;
    int64_t m_listGeneration = 0;
    int64_t m_totalCnt = 0;
    int64_t m_downCnt = 0;
    int64_t m_upCnt = 0;
    int64_t m_checkTimes = 0;
    bool m_unfoldCurve = false;
    std::optional<kit::ui::IndexPath> m_curIndexPath;
    std::shared_ptr<StareGoodsModel> m_changeCollectGoods;
    std::weak_ptr<STGoodsTableViewCell> m_rmStareGoodsCell;
    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    std::shared_ptr<kit::ui::View> m_tabBar;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    std::shared_ptr<kit::ui::View> m_noGoodsImageView;
    std::shared_ptr<kit::ui::View> m_noGoodsView;
    std::shared_ptr<kit::ui::Label> m_noGoodsViewLabel;
    std::shared_ptr<kit::ui::View> m_tableHeaderView;
    std::shared_ptr<kit::ui::View> m_tableHeaderView2;
    std::shared_ptr<kit::ui::Label> m_tableHeaderLabel;
    kit::ObserverToken m_collectObserver;
};
