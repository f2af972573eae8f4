#pragma once
// The goods feed of the fixed tag 45 narrowed by a footprint entry (a followed channel, a shop, a
// keyword ...), titled with the entry's name: the goods in the user's list style, paged through
// the staged default order or a chosen sort, with a sort pop-up and no filter panel. A caller sets
// the footprint and pushes the screen; whoever gives it a floating sort button (setSiftBtn) lets
// the user open the pop-up, whose choice the button's picture then shows.

#include "GoodsLinkDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMFeedViewController.h"
#include "feeds/query/GoodsFeedViews.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DreloFooterView;
class FootprintsModel;
class MMIndicatorView;
class SiftView;

class FreeListViewController : public MMFeedViewController,
                               public GoodsFeedViews,
                               public GoodsLinkDelegate,
                               public LocalDetailVCDelegate {
public:
    static constexpr int64_t FreeTagId = 45;
    static constexpr double PopUpFade = 0.2;

    ~FreeListViewController() override;

    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    // The first part of a tapped goods item's entrance.
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }
    // Kept for the caller only.
    void setPosition(int64_t position) { m_position = position; }
    int64_t position() const { return m_position; }
    // The floating sort button: it opens the sort pop-up and shows the sort chosen.
    void setSiftBtn(std::shared_ptr<kit::ui::Button> button);

    void viewDidLoad() override;

    void requestGoods();
    void stopRequest();
    // Shows or hides the sort pop-up.
    void siftAction();
    // The pop-up's choice: the feed starts again in that order.
    void sortingGoodsList(int64_t sortType);
    void reGetDataWithCollectChange(const kit::Notification& notification);
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    void refreshCountDownAction() override;

    void goodsFeedDidLoadPage(const GoodsFeedPage& page) override;

    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

    // The picture of the sort button for a sort type.
    static const char* siftPictureOfSortType(int64_t sortType);

    int64_t sorType() const { return m_sorType; }
    int64_t curCellModel() const { return m_curCellModel; }
    const std::shared_ptr<SiftView>& siftView() const { return m_siftView; }
    const std::shared_ptr<kit::ui::Button>& siftBtn() const { return m_siftBtn; }

private:
    void buildList();
    void makePager();
    void observeNotifications();
    void buildSiftView();
    void fadeOutSiftView();
    std::string nameOfEntry() const;
    std::string cellClassAt(size_t row) const;

    std::shared_ptr<FootprintsModel> m_fpModel;
    std::string m_entrance;
    int64_t m_position = 0;
    int64_t m_sorType = 0;
    int64_t m_curCellModel = 1;

    std::shared_ptr<SiftView> m_siftView;
    std::shared_ptr<kit::ui::Button> m_siftBtn;
    kit::ObserverToken m_collectObserver;
};
