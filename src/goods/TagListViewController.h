#pragma once
// The goods list of one goods item's related goods (kind 1, opened by the "相关推荐" action of a
// goods cell's overlay) or of the 24-hour best sellers (kind 2, opened from the home page's
// best-seller strip): goods cells in the user's list style, more pages when the footer is pulled
// up, countdowns once a minute, watch changes and dislikes made elsewhere, taps through the goods
// router. An empty related-goods reply is asked again up to three times with a tip each time. A
// goods item shows once: a page's goods that the list holds already are left out, and a page that
// brings nothing new ends the list (the related goods come whole at every call).

#include "GoodsLinkDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMFeedViewController.h"
#include "net/ListPaging.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DreloFooterView;
class GoodsModel;
class MMIndicatorView;
class TagModel;

class TagListViewController : public MMFeedViewController,
                              public kit::ui::CollectionViewDataSource,
                              public kit::ui::CollectionViewDelegate,
                              public DreloBaseViewDelegate,
                              public GoodsLinkDelegate,
                              public LocalDetailVCDelegate {
public:
    static constexpr int64_t RelatedGoods = 1;
    static constexpr int64_t BestSellers = 2;
    static constexpr const char* RelatedTitle = "相关推荐";
    static constexpr const char* BestSellersTitle = "24小时畅销";
    static constexpr const char* RelatedPath = "Goods/getRecommendGoods";
    static constexpr const char* BestSellersPath = "Goods/getTaokeHotGoodsList";
    static constexpr const char* NothingRelatedTip = "没有找到相关的商品，先去看看其他商品吧";
    static constexpr const char* WeakNetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* CellIdentifier = "GoodsCell03";
    // Retry stages of empty related-goods replies: the first reply is at stage 3, the last at 6.
    static constexpr int64_t FirstStage = 3;
    static constexpr int64_t LastStage = 6;

    ~TagListViewController() override;

    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }
    void setGoods_id(int64_t goodsID) { m_goodsID = goodsID; }
    int64_t goods_id() const { return m_goodsID; }
    // Neither opener sets these; without them the statistics texts carry the screen's title.
    void setTagModel(std::shared_ptr<TagModel> tag) { m_tagModel = std::move(tag); }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }

    void viewDidLoad() override;

    void requestGoods();
    void requestHotGoodsList();
    void stopRequest();
    // One shared-timer tick: every visible cell's countdown.
    void refreshCountDownAction() override;

    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;

    int numberOfItems(kit::ui::CollectionView& view, int section) override;
    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    const std::vector<std::shared_ptr<GoodsModel>>& goodsArray() const { return m_goodsArray; }
    const std::shared_ptr<kit::ui::CollectionView>& collectionView() const { return m_collectionView; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<MMIndicatorView>& indicatior() const { return m_indicatior; }
    int64_t currentPage() const { return m_paging.page(); }
    int64_t feedListState() const { return m_paging.stage(); }
    int64_t curCellModel() const { return m_curCellModel; }
    bool isRequesting() const { return m_paging.isRequesting(); }

private:
    NavigationBar navigationBar() const override { return NavigationBar::Shown; }
    void buildList();
    void observeNotifications();
    void sendRequest(const std::string& path, const std::string& form);
    void dealGoodsData(const MMReplyEnvelope& reply);
    void endList(bool pageStepsBack);
    void handleFailure(const MMReplyEnvelope& reply);
    void reGetDataWithCollectChange(const kit::Notification& notification);
    void removeDislikeGoods(const kit::Notification& notification);
    std::string tagName() const;
    std::string entrance() const;

    int64_t m_type = 0;
    int64_t m_goodsID = 0;
    std::shared_ptr<TagModel> m_tagModel;
    std::string m_entrance;
    int64_t m_curCellModel = 0;
    std::vector<std::shared_ptr<GoodsModel>> m_goodsArray;
    std::shared_ptr<kit::ui::CollectionView> m_collectionView;
    std::shared_ptr<DreloFooterView> m_footer;
    // The page counter and, for related goods, the retry stage of empty replies.
    ListPaging m_paging;
    std::optional<kit::ui::IndexPath> m_curIndexPath;
    std::shared_ptr<MMIndicatorView> m_indicatior;
    double m_offsetY = 0;
    std::array<kit::ObserverToken, 2> m_observers;
};
