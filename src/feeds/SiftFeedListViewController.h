#pragma once
// The goods feed of one tag, one footprint entry or one channel: its own red title bar (back,
// title, "筛选"), the sort bar, the goods in the user's list style paged as the user scrolls, and
// the filter side panel. Opened by the sort pop-ups of the goods lists, the new-tag pop-up, a tag
// tapped under a goods item and the category page; each sets what to list (tag or footprint), the
// sex and sort order, and which fourth group the filter panel offers, before the screen shows.

#include "GoodsLinkDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMFeedViewController.h"
#include "MMRequestSlot.h"
#include "feeds/query/GoodsFeedViews.h"
#include "feeds/sift/SiftRightViewDelegate.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DreloFooterView;
class FootprintsModel;
class MMIndicatorView;
class SiftRightView;
class SiftTopView;
class TagModel;
struct MMReplyEnvelope;

class SiftFeedListViewController : public MMFeedViewController,
                                   public GoodsFeedViews,
                                   public GoodsLinkDelegate,
                                   public LocalDetailVCDelegate,
                                   public SiftRightViewDelegate {
public:
    // The filter panel's fourth group.
    enum MoreRadioCat : int64_t { NoMoreGroup = 0, CategoryGroup = 1, PromotionGroup = 2 };

    static constexpr const char* SiftTitle = "筛选";
    static constexpr const char* BackTitle = "返回";
    static constexpr const char* AllPromotions = "全部促销";
    static constexpr const char* AllCategories = "全部分类";
    static constexpr const char* NoGoodsText = "当前没有你要的筛选结果，请尝试其他筛选";
    static constexpr const char* HeaderIdentifier = "TagDescView";
    // The reminder channel lists its goods small whatever the user's style.
    static constexpr int64_t ReminderChannel = 55;

    // A sort pop-up's choice (6 "男", 7 "女", else a sort type) as the feed's sex and sort type.
    void setSortChoice(int64_t sortValue);

    // Set before the screen shows; nothing is asked for until the view loads.
    void setTagModel(std::shared_ptr<TagModel> tag) { m_tagModel = std::move(tag); }
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    // 0 all, 1 male, 2 female.
    void setSex(int64_t sex) { m_sex = sex; }
    int64_t sex() const { return m_sex; }
    void setSortType(int64_t sortType) { m_sortType = sortType; }
    int64_t sortType() const { return m_sortType; }
    void setMoreRadioCat(int64_t moreRadioCat) { m_moreRadioCat = moreRadioCat; }
    int64_t moreRadioCat() const { return m_moreRadioCat; }
    void setCurCellModel(int64_t style) { m_curCellModel = style; }
    int64_t curCellModel() const { return m_curCellModel; }

    void viewDidLoad() override;

    void requestGoods();
    void stopRequest();
    // The sort bar's choice: the feed starts again in that order.
    void reGetLisetWithSortype(int64_t sortType);
    // The "筛选" button, and closing the panel.
    void navRightButtonAction();
    void hideSiftRightView();
    void showNoGoods();
    void refreshCountDownAction() override;
    // The list-style toggle and the relayout for the stored style; no control of this screen
    // sends them.
    void rightButtonAction();
    void toRefreshShowStyleAnimation(bool animated) override;
    // A watch changed elsewhere (only a change without object: the one the store remembers).
    void reGetDataWithCollectChange(const kit::Notification& notification);

    void siftState(int64_t isYugao, int64_t sex, const std::string& shop,
                   const FeedCustomData& moreCustomData) override;
    void cancelSift() override;
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;

    void goodsFeedDidLoadPage(const GoodsFeedPage& page) override;

    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::CollectionView& view, int section) override;
    std::shared_ptr<kit::ui::CollectionReusableView> viewForSupplementary(kit::ui::CollectionView& view,
                                                                          const std::string& kind,
                                                                          const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

    // The class that draws (and measures) a row.
    std::string cellClassAt(size_t row) const;

    int64_t isYugao() const { return m_isYugao; }
    const std::string& shop() const { return m_shop; }
    const FeedCustomData& customData() const { return m_customData; }
    int64_t cellStyle() const { return m_cellStyle; }
    const std::vector<std::shared_ptr<TagModel>>& tagsArray() const { return m_tagsArray; }
    const std::shared_ptr<kit::ui::View>& titleView() const { return m_titleView; }
    const std::shared_ptr<kit::ui::Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<SiftTopView>& siftTopView() const { return m_siftTopView; }
    const std::shared_ptr<kit::ui::View>& noGoodsView() const { return m_noGoodsView; }
    const std::shared_ptr<SiftRightView>& siftRightView() const { return m_siftRightView; }
    const std::shared_ptr<kit::ui::View>& coverView() const { return m_coverView; }

private:
    NavigationBar navigationBar() const override { return NavigationBar::Hidden; }
    std::optional<kit::ui::Rect> loadingFrame() override;
    void showListStyleButton(int64_t style) override;
    void buildTitleBar(double top);
    void buildSortBar();
    void buildList();
    void buildNightMode();
    void buildSiftPanel();
    void buildNoGoodsView();
    void makePager();
    void observeNotifications();
    // Empties the list and asks for the first page of the first stage with the current filter.
    void restart();
    void getTagListByType();
    void handleTagList(const MMReplyEnvelope& reply);
    void updateRightButtonLook();
    void removeNoGoodsView();
    // The tag's description, else the footprint's.
    std::string headerText() const;
    std::string title() const;

    std::shared_ptr<TagModel> m_tagModel;
    std::shared_ptr<FootprintsModel> m_fpModel;
    FeedCustomData m_customData;
    int64_t m_sortType = 0;
    int64_t m_sex = 0;
    int64_t m_isYugao = 0;
    std::string m_shop;
    int64_t m_moreRadioCat = NoMoreGroup;
    std::vector<std::shared_ptr<TagModel>> m_tagsArray;
    int64_t m_cellStyle = 1;
    int64_t m_curCellModel = 0;
    MMRequestSlot m_tagListRequest;

    std::shared_ptr<kit::ui::View> m_titleView;
    std::shared_ptr<kit::ui::Button> m_rightBtn;
    std::shared_ptr<SiftTopView> m_siftTopView;
    std::shared_ptr<kit::ui::View> m_noGoodsView;
    std::shared_ptr<SiftRightView> m_siftRightView;
    std::shared_ptr<kit::ui::View> m_coverView;
    kit::ObserverToken m_dislikeObserver;
};
