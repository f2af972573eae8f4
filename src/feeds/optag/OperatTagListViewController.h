#pragma once
// The goods of one operation tag (a parent tag the server groups into child tags), opened from the
// home page's tag shortcuts and from the search screen with the tag as a footprint entry (its id
// and title) and the place that opened it. The first goods page of the parent tag names the child
// tags; each becomes a page of the pager. With three or more a grid of tag buttons sits above the
// pages; it slides away while the user scrolls a list down and comes back when the user scrolls up
// or changes the tab. The style button switches the list style of every page; the floating sort
// button opens the sorted feed of the current tab.

#include "TopTapClickDelegate.h"

#include "feeds/footprints/FloatingSiftButton.h"
#include "feeds/footprints/TaggedFeedScreen.h"
#include "net/MMHTTPRequestDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FootprintsModel;
class MMHTTPRequest;
class MMIndicatorView;
class OperatTagListView;
class TagModel;
class TagTopHeadView;

class OperatTagListViewController : public TaggedFeedScreen,
                                    public MMHTTPRequestDelegate,
                                    public kit::ui::ScrollViewDelegate,
                                    public TopTapClickDelegate {
public:
    static constexpr const char* HomeEntrance = "首页";
    static constexpr const char* SearchEntrance = "搜索";
    static constexpr const char* WeakNetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* SetUserConfigNotification = "setUserConfig";
    static constexpr double PageSlideSeconds = 0.5;
    static constexpr double GridSlideSeconds = 0.3;
    // With this many tags or more the grid of tag buttons shows.
    static constexpr size_t GridMinimumTags = 3;

    ~OperatTagListViewController() override;

    // How many of the parent tag's goods are new to the user (from the home page).
    void setNew_count(int64_t count) { m_newCount = count; }
    int64_t new_count() const { return m_newCount; }

    void viewDidLoad() override;

    // The first goods page of the parent tag, read for its child tags; sent once.
    void getTagListByType();
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    void didSelectTagButtonIndex(int64_t index) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    // "tagListViewScroll": "scroll_down" slides the grid away, anything else brings it back.
    void headViewNotification(const kit::Notification& notification);
    void showTagHeadView();
    void hiddenTagHeadView();
    // The style button: the next list style for every page.
    void rightButtonClicked();
    // Every page lays its list out again in the stored style.
    void toRefreshShowStyleAnimation(bool animated) override;
    void sortingGoodsList(int64_t sortValue) override;
    void sorTypeBlock(int64_t sortValue);

    const std::vector<std::shared_ptr<TagModel>>& tagsArray() const { return m_tagsArray; }
    const std::vector<std::shared_ptr<OperatTagListView>>& subViewArray() const { return m_subViewArray; }
    bool isAll() const { return m_isAll; }
    int64_t sorType() const { return m_sorType; }
    const std::shared_ptr<TagTopHeadView>& tagHeadView() const { return m_tagHeadView; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::Button>& rightBtn() const { return m_rightBtn; }
    bool isRequesting() const { return m_request != nullptr; }

protected:
    void showListStyleButton(int64_t style) override;

private:
    void buildStyleButton();
    void buildIndicator();
    void handleChildTags(const kit::Value& reply);
    void createUI();
    void reloadLists();
    // Slides the grid to `gridY` (0 shown, minus its height away) and the pager below it.
    void slideTagHeadView(double gridY);
    void resetListViewFrame();
    std::shared_ptr<OperatTagListView> currentPage() const;
    std::shared_ptr<SiftDefListView> shownPage() const override;
    std::shared_ptr<OperatTagListView> makePage(const kit::ui::Rect& frame, const std::shared_ptr<TagModel>& tag);

    int64_t m_newCount = 0;
    std::vector<std::shared_ptr<TagModel>> m_tagsArray;
    std::vector<std::shared_ptr<OperatTagListView>> m_subViewArray;
    bool m_isAll = false;
    int64_t m_sorType = 0;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<TagTopHeadView> m_tagHeadView;
    std::shared_ptr<kit::ui::Button> m_rightBtn;
    std::shared_ptr<MMHTTPRequest> m_request;
    kit::ObserverToken m_scrollObserver;
};
