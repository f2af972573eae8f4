#pragma once
// The home list of the footprints tab (the home page's last slot): the goods the user opened on
// the goods screens, newest first, straight from the browse history. It sends no request and has
// no paging; a goods item disliked here leaves the history too. With an empty history it invites
// the user to go shopping, which leads to the search slot.

#include "FirstListView.h"

#include "goods/GoodsLinkDelegate.h"
#include "goods/LocalDetailVCDelegate.h"
#include "watch/reminders/RemindDetailVCDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"

#include <array>
#include <optional>

namespace kit::ui {
class Control;
class ImageView;
class Label;
} // namespace kit::ui

class BrowseCacheView : public FirstListView,
                        public kit::ui::CollectionViewDataSource,
                        public kit::ui::CollectionViewDelegate,
                        public GoodsLinkDelegate,
                        public LocalDetailVCDelegate,
                        public RemindDetailVCDelegate {
public:
    static constexpr const char* HeaderIdentifier = "TagDescView";
    static constexpr const char* RefreshBrowseNotification = "refreshBrowse";
    static constexpr const char* EmptyTitle = "你还没有浏览过商品哟";
    static constexpr const char* EmptyAction = "去逛一逛吧";
    // Goods of this template are coming sales: they open the reminder detail unless on sale.
    static constexpr int64_t RemindTemplate = 1;

    // Built with its list and observers; tells every footprints list to load the history.
    static std::shared_ptr<BrowseCacheView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);
    explicit BrowseCacheView(const kit::ui::Rect& frame);

    void tableViewReloadDataForce(bool force) override;
    void scrollToTop() override;
    void toRefreshShowStyleAnimation(bool fromTopBar) override;
    void reloadList();
    void showNotBrowseView();
    void selectRemindGoods(const std::shared_ptr<GoodsModel>& goods);
    void gotoRemindDetailVCWithGoods(const std::shared_ptr<GoodsModel>& goods);
    void gotoChaodi();
    // A goods screen opened from here closed: its goods item replaces the history's item of the
    // same goods.
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;

    int64_t curCellModel() const { return m_curCellModel; }
    std::optional<kit::ui::IndexPath> curIndexPath() const { return m_curIndexPath; }
    const std::shared_ptr<kit::ui::View>& noBrowseView() const { return m_noBrowseView; }
    const std::shared_ptr<kit::ui::Label>& noBrowseLabel() const { return m_noBrowseLabel; }

    // Collection view.
    int numberOfItems(kit::ui::CollectionView& view, int section) override;
    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    std::shared_ptr<kit::ui::CollectionReusableView> viewForSupplementary(kit::ui::CollectionView& view,
                                                                          const std::string& kind,
                                                                          const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::CollectionView& view, int section) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

private:
    void build();
    void observeNotifications();
    void reGetDataWithCollectChange(const kit::Notification& notification);
    void removeDislikeGoods(const kit::Notification& notification);
    void changeNightMode(const kit::Notification& notification);
    void applyBackground(bool night);
    std::string cellClassForRow(size_t row) const;
    void report(bool towardsEnd, kit::ui::ScrollView* scrollView, bool scrolled);

    std::optional<kit::ui::IndexPath> m_curIndexPath;
    bool m_state = false;
    int64_t m_curCellModel = 0;
    std::shared_ptr<kit::ui::View> m_noBrowseView;
    std::shared_ptr<kit::ui::Label> m_noBrowseLabel;
    std::shared_ptr<kit::ui::ImageView> m_backImage;
    std::shared_ptr<kit::ui::CollectionReusableView> m_tagDescView;
    std::array<kit::ObserverToken, 4> m_observers;
};
