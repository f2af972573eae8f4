#pragma once
// What the screens that page through the tags of one footprint entry share (the footprint goods
// screen and the operation-tag screen): the entry, the place that opened it and the page-view id,
// the loading view until the tags arrive, the bar shown on appearing and a page view counted on each
// appearance; the floating sort button and its pop-up, and the tab shown, whose page takes the
// shared timer for its own countdowns and loads when it comes into view.

#include "FloatingSiftButton.h"
#include "MMFeedViewController.h"

#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>

class FootprintsModel;
class MMIndicatorView;
class SiftDefListView;
class SiftFeedListViewController;

class TaggedFeedScreen : public MMFeedViewController {
public:
    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }
    // Each appearance counts a page view under it when set.
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }
    const std::shared_ptr<MMIndicatorView>& indicator() const { return m_indicator; }
    int64_t curIndex() const { return m_curIndex; }
    const FloatingSiftButton& sift() const { return m_sift; }

    void viewDidAppear(bool animated) override;
    void addPvStat();
    // The sort button: shows or hides the sort pop-up.
    void siftAction();
    // A choice of the sort pop-up.
    virtual void sortingGoodsList(int64_t sortValue) = 0;

protected:
    NavigationBar navigationBar() const override { return NavigationBar::Shown; }
    bool takesSharedTimer() const override { return false; }
    void removeIndicator();
    // The page of the tab shown; null before the tabs are made.
    virtual std::shared_ptr<SiftDefListView> shownPage() const = 0;
    // The shown tab's page takes the shared timer; the sort pop-up goes at once.
    void reloadTimer();
    // The shown tab's page loads (unless it holds fresh goods) and takes the shared timer.
    void reloadListViews();
    // The sort button over the view; the pop-up's remembered choice of the lists starts afresh.
    void buildSift();
    // The sorted feed of a pop-up choice for the entry and the shown tab; the pop-up fades out.
    std::shared_ptr<SiftFeedListViewController> sortedFeedOfShownTab(int64_t sortValue);
    // The horizontal pager that holds one page a tab.
    std::shared_ptr<kit::ui::ScrollView> makeTabPager(const kit::ui::Rect& frame,
                                                      std::weak_ptr<kit::ui::ScrollViewDelegate> delegate) const;

    std::shared_ptr<FootprintsModel> m_fpModel;
    std::string m_entrance;
    std::string m_pvID;
    std::shared_ptr<MMIndicatorView> m_indicator;
    int64_t m_curIndex = 0;
    FloatingSiftButton m_sift;
};
