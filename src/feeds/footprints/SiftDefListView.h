#pragma once
// One tab of the footprint goods screen: the goods of one tag for one footprint entry, paged in
// the staged default order (recommended goods on sale, other goods on sale, then the advance
// notices) and shown in the user's list style. More goods come by the pull-up footer and by
// automatic loading near the end; a tab shown again within 600 s keeps its goods. A tapped goods
// item opens through the goods router once the screen's sort pop-up is closed; the screen hears
// when the "all" tag (45) has no goods at all.
//
// The operation-tag page (OperatTagListView) is this page with a few changes; the virtual members
// are where it differs.

#include "SiftDefListViewDelegate.h"

#include "feeds/query/GoodsFeedViews.h"
#include "goods/GoodsCellDelegate.h"
#include "goods/GoodsLinkDelegate.h"
#include "goods/LocalDetailVCDelegate.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/View.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DreloFooterView;
class DreloHeaderView;
class FootprintsModel;
class GoodsCell;
class GoodsModel;
class MMIndicatorView;
class TagModel;

class SiftDefListView : public kit::ui::View,
                        public GoodsFeedViews,
                        public GoodsLinkDelegate,
                        public LocalDetailVCDelegate,
                        public GoodsCellDelegate {
public:
    // A tab keeps its goods this long after each start when it is shown again.
    static constexpr double KeepSeconds = 600;
    // The "all" tag of a parent tag, and the tags whose sort order cannot change.
    static constexpr int64_t AllTagId = 45;

    // The server's order of a sort type on these pages: (2, 2) for 1, (5, 1) for 4, else (1, 1).
    static GoodsFeedSort pageSort(int64_t sortType);

    static std::shared_ptr<SiftDefListView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);
    explicit SiftDefListView(const kit::ui::Rect& frame);
    ~SiftDefListView() override;

    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }
    void setDelegate(std::weak_ptr<SiftDefListViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void setIndex(int64_t index) { m_index = index; }
    int64_t index() const { return m_index; }
    // Stores the tag and the page-view id of its channel.
    void setTagModel(std::shared_ptr<TagModel> tag);
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    const std::string& curPvID() const { return m_curPvID; }

    // The tab is shown: counts a page view and loads from the start, unless it holds goods loaded
    // less than 600 s ago and `force` is NO.
    void tableViewReloadDataForce(bool force);
    // Starts the feed anew at once.
    void resortList();
    // Stops the page in flight, goes to the top of the list and counts a page view.
    virtual void scrollToTop();
    // Points the shared timer at this tab: its visible countdowns tick each minute.
    void setTimer();
    void refreshCountDownAction();
    // A new sort order: the tab empties and loads in that order when next shown.
    void setSorType(int64_t sortType);
    int64_t sorType() const;
    // Lays the list out again in the stored list style.
    void toRefreshShowStyleAnimation(bool animated);

    void addPvStat() override;
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    bool cellCheckSiftViewHide() override;

    void goodsFeedDidLoadPage(const GoodsFeedPage& page) override;
    void goodsFeedDidFail() override;

    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

    int64_t curCellModel() const { return m_curCellModel; }
    double proEntranceTime() const { return m_proEntranceTime; }

protected:
    // Builds the list, its footer, the loading view and the observers; the factories call it once
    // the page is owned.
    virtual void build();
    virtual void buildList();
    virtual void makePager();
    // The pairs of a page of this tab.
    virtual GoodsFeedQuery::Pairs pagePairs(const GoodsFeedQuery& query) const;
    // The cell of a row filled for the list style.
    virtual void fillCell(GoodsCell& cell, int64_t row);
    // The entrance text a tapped row carries to the goods page.
    virtual std::string tapEntrance(int64_t row) const;
    // The cell's own entrance text: "<entrance>_<tag name>_<row>".
    std::string cellEntrance(int64_t row) const;
    std::string rowClass(const GoodsModel& goods) const;
    // Ends the refreshing of the footer (and header), cancels the page in flight and asks for the
    // same page next time.
    void stopRequest();
    void applyNightColours();

    std::shared_ptr<TagModel> m_tagModel;
    std::shared_ptr<FootprintsModel> m_fpModel;
    std::string m_entrance;
    std::string m_curPvID;
    std::weak_ptr<SiftDefListViewDelegate> m_delegate;
    int64_t m_index = 0;
    int64_t m_curCellModel = 1;
    double m_proEntranceTime = 0;
    // Only the operation-tag page has one.
    std::shared_ptr<DreloHeaderView> m_header;

private:
    std::optional<kit::ui::Rect> loadingFrame() override;
    void observeNotifications();
    void reGetDataWithCollectChange(const kit::Notification& notification);

    std::array<kit::ObserverToken, 2> m_observers;
};
