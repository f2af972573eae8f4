#pragma once
// The home page, page 0 of the root screen, which MainView makes once and keeps: the top bar, the
// strip of channel tabs and a pager with one slot per tab. Slot 0 holds the search block; every
// further slot one goods list chosen by the tab's tag id. The page keeps lists by tag id across
// rebuilds (and throws them all away after 10 minutes away), tracks the current slot, hands the
// shared countdown timer to the list on screen, restyles every list on a style change, floats a
// filter button with the sort pop-up, and asks the server for its tabs, the hot search words and
// the day's flash-sale slots (FirstViewRequests.cpp).

#include "FirstListDelegate.h"
#include "FirstTopScrollDelegate.h"
#include "FirstViewDelegate.h"
#include "MMTopNavBarDelegate.h"

#include "net/MMHTTPRequestDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FirstListView;
class FirstTopScrollView;
class HotSearchView;
class MMHTTPRequest;
class MMIndicatorView;
class MMTopNavBar;
class SiftView;
class TagEditView;
class TagModel;

class FirstView : public kit::ui::View,
                  public MMHTTPRequestDelegate,
                  public FirstListDelegate,
                  public FirstTopScrollDelegate,
                  public MMTopNavBarDelegate,
                  public kit::ui::ScrollViewDelegate {
public:
    using Tags = std::vector<std::shared_ptr<TagModel>>;

    // Seconds between "GetData" and the flash-sale slots request (the tags request goes first).
    static constexpr double NoticeRequestDelay = 2;
    static constexpr int64_t NoticeRequestTag = 0;
    static constexpr int64_t TagsRequestTag = 1;
    static constexpr int64_t ChosenTagsRequestTag = 2;
    static constexpr int64_t HotWordsRequestTag = 681;
    // A rebuild this long after the last one (or after the app was left) makes every list anew.
    static constexpr double RebuildSeconds = 600;
    static constexpr int64_t SearchTagId = -99;
    static constexpr int64_t FootprintsTagId = -10;
    static constexpr int64_t RecommendTagId = 66;
    static constexpr double ScrollToGoodsDelay = 0.01;
    static constexpr int64_t HotTagId = 76;
    static constexpr int64_t RemindTagId = 55;
    // The most tabs (the search tab and footprints included) a tag reply makes; a real one has a few dozen.
    static constexpr size_t MaxTabs = 200;
    static constexpr double EditorSlideSeconds = 0.3;
    // The editor's top once it has slid in under the strip.
    static constexpr double EditorTop = 19;

    static std::shared_ptr<FirstView> initWithFrame(const kit::ui::Rect& frame);
    explicit FirstView(const kit::ui::Rect& frame);
    ~FirstView() override;

    void setDelegate(std::weak_ptr<FirstViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Calls of the root view.
    // The current list reloads when stale and takes the shared timer.
    void reloadListTimer();
    // The root view came back to the home page: the style button's picture, every list's style, the timer.
    void toRefreshFlvStyle();
    // YES: the current list scrolls to its top.
    void firstGetData(bool toTop);
    // Closes the channel editor without applying it.
    void endEdiTag();
    // A tile was chosen in the editor: the editor is applied, the chosen channel's tab shows, and
    // the editor closes.
    void selectTagModel(const std::shared_ptr<TagModel>& tag, bool marked);
    // The open channel editor (also while it slides out); null when closed.
    const std::shared_ptr<TagEditView>& tagEditView() const { return m_tagEditView; }

    // Slots.
    // Rebuilds the slots from a tab list (the search tab first); nothing for an empty list. Beyond
    // MaxTabs only the first tabs and the last (footprints) are made.
    void reloadListsWithTagArray(const Tags& tabs);
    static Tags cappedTabs(const Tags& tabs);
    void indexFirstLoad();
    // The channel editor closed through the strip: its chosen tabs (the search tab first) become the
    // slots and the stored tabs, the tags left out are stored with the top ones among them as
    // "Blacklist", the tab selected before editing is selected again, and a logged-in user's
    // tabs go to the server.
    void endEdiTags(const Tags& tabs, const Tags& left);
    // The list class of a tab by its tag id (never the search block).
    static std::shared_ptr<FirstListView> makeList(const std::shared_ptr<TagModel>& tag, const kit::ui::Rect& frame);
    const std::vector<std::shared_ptr<kit::ui::View>>& subViewArray() const { return m_subViewArray; }
    int64_t curIndex() const { return m_curIndex; }
    std::shared_ptr<FirstListView> listAt(int64_t index) const;

    // The requests and their replies (FirstViewRequests.cpp).
    void toGetData();
    void requestTags();
    void requestNotice();
    void requestHotWords();
    // The tag_id of every tab above 0, joined by ",".
    static std::string chosenTagIds(const Tags& tabs);
    void requestChosenTags(const Tags& tabs);
    void dealTagsData(const std::string& body);
    void handleNotice(const kit::Value& reply);
    void handleHotWords(const std::string& body);
    // The server's tags merged with the user's earlier choices: the chosen tabs (without the search
    // tab) and the tags left out. `all` ends with the footprints tag.
    struct MergedTags {
        Tags chosen;
        Tags left;
    };
    static MergedTags mergeTags(Tags all, const Tags& old, const kit::Value& blacklist);
    // The hot words kept in Library/"SearchRecordsCacheData"; nothing without the file.
    static void keyedArchiverInteArray(const kit::Value& items);
    static std::optional<kit::Value> getSearchArray();
    // The slots request was sent and has not been answered yet.
    bool isRequestingNotice() const { return m_requests.count(NoticeRequestTag) > 0; }
    bool isRequestingTags() const { return m_requests.count(TagsRequestTag) > 0; }
    int64_t listStyle() const;

    // Filter button and sort pop-up.
    void siftAction();
    void sortingGoodsList(int64_t sortValue);
    const std::shared_ptr<kit::ui::Button>& siftBtn() const { return m_siftBtn; }
    const std::shared_ptr<SiftView>& siftView() const { return m_siftView; }

    const std::shared_ptr<MMTopNavBar>& titleView() const { return m_titleView; }
    const std::shared_ptr<FirstTopScrollView>& topScrollView() const { return m_topScrollView; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<HotSearchView>& searchView() const { return m_searchView; }
    const std::shared_ptr<MMIndicatorView>& indicatior() const { return m_indicatior; }

    // FirstListDelegate
    void hideBottomView(bool towardsEnd, kit::ui::ScrollView* scrollView, bool scrolled) override;
    bool siftViewHide() override;
    void gotoChaojijia() override;
    // FirstTopScrollDelegate
    void didSelectNameButtonIndex(int64_t index) override;
    bool topScrollEdit(bool open) override;
    void topScrollIsEdit(bool isEdit) override;
    // MMTopNavBarDelegate
    void navLeftButtonAction() override;
    void navRightButtonAction() override;
    bool navRfreshListStyleAction() override;
    void clickTitleScrollToTopAction() override;
    // The pager.
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

private:
    void buildBars();
    void buildSiftButton();
    // Steps the lists into the slots of the tabs (kept by tag id, else made), the search block first.
    void placeSlots(const Tags& tabs, bool footprintsLast);
    void observe();
    std::shared_ptr<HotSearchView> searchBlock();
    std::shared_ptr<FirstListView> currentList() const;
    bool isValidSlot(int64_t index) const;
    void removeIndicator();
    void slotChanged(int64_t index);
    void fadeSiftView(bool show);
    void flyIn(const std::shared_ptr<kit::ui::View>& picture);
    // Keeps `request` as the one of its kind and starts it, replacing (cancelling) an earlier one.
    void startRequest(std::shared_ptr<MMHTTPRequest> request, int64_t tag);
    // Whether `request` is the one of its kind kept; it is forgotten then. False for a reply of a
    // request that has been replaced.
    bool takeRequest(const MMHTTPRequest& request);
    void openEditor();
    // Slides the editor up out of sight and drops it; the bottom bar shows again.
    void slideEditorOut();

    std::shared_ptr<MMTopNavBar> m_titleView;
    std::shared_ptr<FirstTopScrollView> m_topScrollView;
    std::shared_ptr<kit::ui::View> m_contentView;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<HotSearchView> m_searchView;
    std::vector<std::shared_ptr<kit::ui::View>> m_subViewArray;
    std::shared_ptr<TagModel> m_searchTag;
    std::shared_ptr<TagModel> m_fooTag;
    int64_t m_curIndex = 1;
    std::shared_ptr<MMIndicatorView> m_indicatior;
    std::shared_ptr<kit::ui::Button> m_siftBtn;
    std::shared_ptr<SiftView> m_siftView;
    std::vector<std::shared_ptr<kit::ui::View>> m_animaitionImgArray;
    std::weak_ptr<FirstViewDelegate> m_delegate;
    bool m_editorOpen = false;
    std::shared_ptr<TagEditView> m_tagEditView;
    std::array<kit::ObserverToken, 6> m_observers;
    kit::Timer m_noticeTimer;
    std::map<int64_t, std::shared_ptr<MMHTTPRequest>> m_requests;
};
