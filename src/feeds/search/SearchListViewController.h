#pragma once
// The goods found for one keyword: its own red title bar with the back button, a search field to
// search again in place and the "筛选" button of the filter panel; the sort bar; the goods in the
// user's list style, the goods on sale first and then the advance notices, paged as the user
// scrolls. A search typed here is recorded in the search history and the opener is told, so its
// history shows it when the user comes back.

#include "GoodsLinkDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMFeedViewController.h"
#include "SearchBarParts.h"
#include "feeds/query/GoodsFeedViews.h"
#include "feeds/sift/SiftRightViewDelegate.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class DreloFooterView;
class FootprintsModel;
class MMIndicatorView;
class SearchNoGoodsView;
class SiftRightView;
class SiftTopView;
class TagModel;

class SearchListViewController : public MMFeedViewController,
                                 public GoodsFeedViews,
                                 public GoodsLinkDelegate,
                                 public LocalDetailVCDelegate,
                                 public kit::ui::TextFieldDelegate,
                                 public SiftRightViewDelegate {
public:
    using ReloadFootmarkArray = std::function<void()>;

    static constexpr const char* SearchPath = "Goods/getSearchKeywordsGoodsList_v2/";
    // A page of 35 goods or more is full, though 40 are asked for.
    static constexpr size_t FullPageCount = 35;
    static constexpr const char* SiftTitle = "筛选";
    static constexpr const char* EntrancePlace = "搜索";
    static constexpr const char* EmojiToast = search_bar::EmojiToast;

    // The search; set before the screen shows, replaced by a search made here.
    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setReloadFootmarkArray(ReloadFootmarkArray block) { m_reloadFootmarkArray = std::move(block); }
    // Each appearance counts a page view under it when set.
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }
    // A preselected sex filter (the button shows it); the sort always starts at the default order.
    void setSex(int64_t sex) { m_sex = sex; }
    int64_t sex() const { return m_sex; }
    void setSortType(int64_t sortType) { m_sortType = sortType; }
    int64_t sortType() const { return m_sortType; }
    // Read by the choice of cells only.
    void setTagModel(std::shared_ptr<TagModel> tag) { m_tagModel = std::move(tag); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void navLeftButtonAction() override;

    void requestGoods();
    void stopRequest();
    // A new search from the field.
    void searchAction();
    // The sort bar's choice.
    void reGetLisetWithSortype(int64_t sortType);
    // The "筛选" button, and closing the panel.
    void navRightButtonAction();
    void hideSiftRightView();
    void showNoGoods();
    void refreshCountDownAction() override;
    void addPvStat() override;

    void siftState(int64_t isYugao, int64_t sex, const std::string& shop,
                   const FeedCustomData& moreCustomData) override;
    void cancelSift() override;
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

    void goodsFeedDidLoadPage(const GoodsFeedPage& page) override;

    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

    int64_t isYugao() const { return m_isYugao; }
    const std::string& shop() const { return m_shop; }
    int64_t cellStyle() const { return m_cellStyle; }
    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<kit::ui::Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<SiftTopView>& siftTopView() const { return m_siftTopView; }
    const std::shared_ptr<SearchNoGoodsView>& noGoodsView() const { return m_noGoodsView; }
    const std::shared_ptr<SiftRightView>& siftRightView() const { return m_siftRightView; }
    const std::shared_ptr<kit::ui::View>& coverView() const { return m_coverView; }

private:
    NavigationBar navigationBar() const override { return NavigationBar::Hidden; }
    std::optional<kit::ui::Rect> loadingFrame() override;
    void buildTitleBar();
    void buildSortBar();
    void buildList();
    void buildNightMode();
    void buildSiftPanel();
    void makePager();
    void observeNotifications();
    // The pairs of a page: the keyword, stage, sort, page, shops and filters.
    static GoodsFeedQuery::Pairs searchPairs(const GoodsFeedQuery& query);
    // Empties the list and asks for the first page of the first stage.
    void restart();
    void updateRightButtonLook();
    void removeNoGoodsView();
    std::string keyword() const;
    std::string cellClassAt(size_t row) const;

    std::shared_ptr<FootprintsModel> m_fpModel;
    ReloadFootmarkArray m_reloadFootmarkArray;
    std::string m_pvID;
    std::shared_ptr<TagModel> m_tagModel;
    int64_t m_sortType = 0;
    int64_t m_sex = 0;
    int64_t m_isYugao = 0;
    std::string m_shop;
    int64_t m_cellStyle = 1;

    std::shared_ptr<kit::ui::View> m_titleView;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::Button> m_rightBtn;
    std::shared_ptr<SiftTopView> m_siftTopView;
    std::shared_ptr<SearchNoGoodsView> m_noGoodsView;
    std::shared_ptr<kit::ui::View> m_coverView;
    std::shared_ptr<SiftRightView> m_siftRightView;
    kit::ObserverToken m_dislikeObserver;
};
