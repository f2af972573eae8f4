#pragma once
// The goods of one flash-sale hour slot, opened from the advance-notice screen: the goods of
// status 1 page by page, then those of status 2, in the user's list style with the advance-notice
// goods cell. When a load finds nothing new it points to the next slot of the day, at most once a
// day per slot with an alert that offers the slot's alarm.

#include "GoodsLinkDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMFeedViewController.h"
#include "net/ListPaging.h"
#include "widgets/DreloBaseView.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DreloFooterView;
class DreloHeaderView;
class GoodsModel;
class MMIndicatorView;
class NoticeModel;
class SearchNoGoodsView;

class NoticeFeedListViewController : public MMFeedViewController,
                                     public DreloBaseViewDelegate,
                                     public kit::ui::CollectionViewDataSource,
                                     public kit::ui::CollectionViewDelegate,
                                     public GoodsLinkDelegate,
                                     public LocalDetailVCDelegate,
                                     public kit::ui::AlertViewDelegate {
public:
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;

    static constexpr const char* GoodsPath = "Goods/getPridictionGoodsList/";
    static constexpr int PageLimit = 40;
    // The request kinds: a first load or refresh replaces the list, loading more appends.
    static constexpr int ReplaceRequest = 600;
    static constexpr int AppendRequest = 601;
    // The goods statuses, asked one after the other: the paging's stages.
    static constexpr int64_t CurrentStatus = 1;
    static constexpr int64_t ExpiredStatus = 2;
    static constexpr const char* NetTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* NoGoodsText = "当前时段暂无抢购哦";
    static constexpr const char* HintTitle = "发布预报";
    static constexpr const char* AlarmButton = "到时提醒";
    static constexpr const char* DismissButton = "知道了";

    ~NoticeFeedListViewController() override;

    void setCurNotice(std::shared_ptr<NoticeModel> notice) { m_curNotice = std::move(notice); }
    const std::shared_ptr<NoticeModel>& curNotice() const { return m_curNotice; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void navLeftButtonAction() override;

    void requestGoods();
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;

    void showNoGoods();
    void showNotHasNewGoodsTitle();
    void showNetView();
    void recoverRefreshState();
    void refreshCountDownAction() override;
    void scrollToFeedListTop();
    void navRightButtonAction();
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;

    int numberOfItems(kit::ui::CollectionView& view, int section) override;
    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    // "C01-<shop id of the slot>": the feed's own page views.
    std::string pvID() const;
    // "C01-<shop id of the slot>-0": what a goods item opened from the feed counts under.
    std::string goodsPvID() const;
    const GoodsList& goodsArray() const { return m_goodsArray; }
    int64_t cellStyle() const { return m_cellStyle; }
    int32_t goodStatus() const { return int32_t(m_paging.stage()); }
    int64_t currentPage() const { return m_paging.page(); }
    // The last page of status 2 asked for; 0 while status 2 has not been reached.
    int64_t expiryPage() const { return m_paging.stage() == ExpiredStatus ? m_paging.page() : 0; }
    bool isRequesting() const { return m_paging.isRequesting(); }
    const std::shared_ptr<NoticeModel>& nearestNotice() const { return m_nearestNotice; }
    const std::shared_ptr<kit::ui::CollectionView>& collectionView() const { return m_collectionView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<MMIndicatorView>& feedIndicator() const { return m_indicatorView; }
    const std::shared_ptr<kit::ui::Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<kit::ui::Button>& backBtn() const { return m_backBtn; }
    const std::shared_ptr<kit::ui::Button>& titleBtn() const { return m_titleBtn; }
    const std::shared_ptr<SearchNoGoodsView>& noGoodsView() const { return m_noGoodsView; }

private:
    // Which page of which status the list holds last; a refresh that did not arrive, or one that
    // kept the list, puts the paging back to it so that no page is skipped or added twice.
    struct LoadedPage {
        int64_t status = CurrentStatus;
        int64_t page = 0;
    };

    void buildNavigationItems();
    void createUI();
    void handleReply(const MMReplyEnvelope& reply);
    void handleFailure(const MMReplyEnvelope& reply);
    void handleGoods(GoodsList goods);
    void handleNoGoods();
    // Status 1 ran out: status 2 from page 1, still for the same load.
    void switchToExpiredGoods();
    void recordLoadedPage();
    void restoreLoadedPage();
    double itemWidth() const;

    std::shared_ptr<NoticeModel> m_curNotice;
    int64_t m_cellStyle = 1;
    GoodsList m_goodsArray;
    std::shared_ptr<kit::ui::CollectionView> m_collectionView;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    // The goods status is the stage; within status 2 the page is the last expired page asked for.
    ListPaging m_paging;
    int m_curReqType = ReplaceRequest;
    LoadedPage m_loaded;
    bool m_isLoad = false;
    bool m_isRefreshProm = false;
    std::shared_ptr<NoticeModel> m_nearestNotice;
    std::optional<kit::ui::IndexPath> m_curIndexPath;
    std::shared_ptr<kit::ui::Button> m_rightBtn;
    std::shared_ptr<kit::ui::Button> m_backBtn;
    std::shared_ptr<kit::ui::Button> m_titleBtn;
    std::shared_ptr<SearchNoGoodsView> m_noGoodsView;
};
