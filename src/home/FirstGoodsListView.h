#pragma once
// What the home page's paged goods lists (recommend, hot and channel lists) share: the goods grid
// in the current list style with its cells, countdowns and section header, paging with a pull-up
// footer and automatic loading 800 points before the end, the full reload when a tab comes back
// after 10 minutes, taps routed to the goods pages with the list's page-view id and entrance text,
// the notifications every goods list follows, night mode, the loading view and request failures.
// Each list says how it asks for a page and merges it.

#include "FirstListView.h"

#include "goods/GoodsCellDelegate.h"
#include "goods/GoodsLinkDelegate.h"
#include "goods/LocalDetailVCDelegate.h"
#include "net/ListPaging.h"
#include "net/MMHTTPRequestDelegate.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DreloFooterView;
class DreloHeaderView;
class GoodsCell;
class MMHTTPRequest;
class MMIndicatorView;

class FirstGoodsListView : public FirstListView,
                           public kit::ui::CollectionViewDataSource,
                           public kit::ui::CollectionViewDelegate,
                           public MMHTTPRequestDelegate,
                           public DreloBaseViewDelegate,
                           public GoodsCellDelegate,
                           public GoodsLinkDelegate,
                           public LocalDetailVCDelegate {
public:
    // Goods a page asks for; a reply page with fewer is a short page.
    static constexpr int64_t PageLimit = 40;
    // A list asks for its next page once the end of its content is this near.
    static constexpr double AutoLoadDistance = 800;
    // Lists that hold goods keep them this long when their tab comes back.
    static constexpr double StaleSeconds = 600;
    static constexpr const char* GoodsPath = "Goods/getTagGoodsList_v1/";
    static constexpr const char* WeakNetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr double TipOriginY = 93;
    static constexpr const char* HeaderIdentifier = "TagDescView";
    static constexpr double HeaderHeight = 28;

    explicit FirstGoodsListView(const kit::ui::Rect& frame);
    ~FirstGoodsListView() override;

    // The page-view id a goods item opened from this list carries, and its entrance text for a row
    // ("首页_<tag name>_<row>" on the home page).
    std::string tapPvID() const;
    std::string entranceForRow(int64_t row) const;

    void tableViewReloadDataForce(bool force) override;
    void resortList() override;
    void scrollToTop() override;
    void toRefreshShowStyleAnimation(bool fromTopBar) override;

    // Sends the page request of the current page (none while one is in flight).
    virtual void requestGoods() = 0;
    // The automatic loading step and the footer's: the next page unless one is on its way.
    virtual void autoRequestGoods();
    // Ends the footer's refreshing and cancels the request in flight; the cancelled page is asked
    // for again by the next load.
    virtual void stopRequest();
    bool isRequesting() const { return m_paging.isRequesting(); }
    void addPvStat() override;
    // A goods page closed: its item (when any) replaces the row last tapped.
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;

    int64_t currentPage() const { return m_paging.page(); }
    int64_t curCellModel() const { return m_curCellModel; }
    bool isOver() const { return m_paging.isOver(); }
    std::optional<kit::ui::IndexPath> curIndexPath() const { return m_curIndexPath; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<kit::ui::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<MMIndicatorView>& indicatior() const { return m_indicatior; }

    // Collection view.
    int numberOfItems(kit::ui::CollectionView& view, int section) override;
    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& indexPath) override;
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;
    bool cellCheckSiftViewHide() override;

    virtual void initColorWithStatus(bool night);

protected:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // The pairs every page request of a channel starts with (up to "is_total"), for a status.
    Pairs pageHead(const std::string& status) const;
    // The stored "gender" as the last pair, when it is not 0.
    static void addSex(Pairs& pairs);
    // Builds the list view, its cells and header, the footer (when the list has one), the loading
    // view and the observers. Each list's factory calls it once the list is owned.
    void buildList(bool withFooter);
    // The list style the list starts in: the stored one, unless the list keeps its own.
    virtual int64_t initialStyle() const;
    // The cell classes the list registers, which one draws a row, the row's height and how a
    // dequeued cell is filled (by default the channel's templates in the list's style).
    virtual void registerCells(kit::ui::CollectionView& view);
    virtual std::string rowClass(const GoodsModel& goods) const;
    virtual double rowHeight(const std::string& className, const GoodsModel& goods) const;
    virtual void fillCell(GoodsCell& cell, int64_t row);
    // The 28-point section header with the channel's description, and with the picture seen only
    // while the list is pulled past its top when `withPullPicture` is set.
    std::shared_ptr<kit::ui::CollectionReusableView>
    descriptionHeader(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath, bool withPullPicture);
    // The list's own part of a full reload, before the first page is asked for.
    virtual void resetForReload() {}
    // The stage a full reload starts the list in.
    virtual int64_t firstStage() const { return 0; }
    // A drag or scroll report of the list (after the automatic loading test).
    virtual void scrollReport(kit::ui::ScrollView&) {}
    // POSTs the pairs to the goods path as signed path pairs and as the body.
    void postPage(const std::vector<std::pair<std::string, std::string>>& pairs);
    // Shows the loading view over the list while it holds no goods.
    void showIndicatorWhenEmpty();
    // After a full page: the rows on screen stay where they are, the footer quietly idles, and
    // the request is dropped.
    void keepOffsetAfterPage();
    // A page failed (already stepped back): the no-network tip or the weak-network tip at
    // `tipOriginY`, the request stopped, the list reloaded, the loading view hidden.
    void pageFailed(double tipOriginY = TipOriginY);
    // The reply of the page request: true when it is a page to merge; a failure has gone through
    // `pageFailed`, another request's reply changes nothing.
    bool takePage(MMHTTPRequest& request);
    // Appends the goods of a page that the list does not show yet, in the page's order; false when
    // the page brought none, which the list takes as an empty page.
    bool appendNewGoods(const std::vector<std::shared_ptr<GoodsModel>>& page);
    void report(bool towardsEnd, kit::ui::ScrollView* scrollView, bool scrolled);
    void postRemoveCollect();
    // The section header's colours for day or night.
    void applyHeaderColours(bool night);

    // The page, the stage, the page request in flight and the end of the list.
    ListPaging m_paging;
    int64_t m_curCellModel = 0;
    bool m_state = false;
    double m_proEntranceTime = 0;
    std::optional<kit::ui::IndexPath> m_curIndexPath;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<MMIndicatorView> m_indicatior;
    std::shared_ptr<kit::ui::CollectionReusableView> m_tagDescView;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<kit::ui::ImageView> m_line;

private:
    void observeNotifications();
    void reGetDataWithCollectChange(const kit::Notification& notification);
    void removeDislikeGoods(const kit::Notification& notification);
    void changeNightMode(const kit::Notification& notification);

    std::array<kit::ObserverToken, 4> m_observers;
};
