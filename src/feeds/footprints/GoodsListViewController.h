#pragma once
// The goods of one footprint entry (a followed channel, a shop, a keyword, a search text, or the
// new, hot, recommended or activity goods), opened by the goods router with the entry and the
// statistics text of the tap. The server names the entry's tags; each becomes a tab of the strip
// with a goods page of its own in the pager below, loaded when first shown. The floating sort
// button opens the sort pop-up, whose choices open the sorted feed of the current tab. When the
// "all" tag has no goods at all the screen says there is nothing here yet.

#include "SiftDefListViewDelegate.h"

#include "FloatingSiftButton.h"
#include "feeds/footprints/TaggedFeedScreen.h"
#include "net/MMHTTPRequestDelegate.h"
#include "widgets/TopScrollView.h"

#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FootprintsModel;
class MMIndicatorView;
class SiftDefListView;
class TagModel;

class GoodsListViewController : public TaggedFeedScreen,
                                public MMHTTPRequestDelegate,
                                public kit::ui::ScrollViewDelegate,
                                public TopScrollDelegate,
                                public SiftDefListViewDelegate {
public:
    static constexpr const char* WeakNetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* EmptyText = "啊哦！这个地方暂时还没有宝贝呢\n(＞﹏＜)\n不如去别的地方逛逛吧~";
    static constexpr double PageSlideSeconds = 0.5;

    void viewDidLoad() override;

    // The tag list of the entry: sent once, from viewDidLoad.
    void getTagListByType();
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    void didSelectNameButtonIndex(int64_t index) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

    void hasNotGoods() override;
    bool siftViewHide() override;
    // A choice of the sort pop-up: the sorted feed of the current tab.
    void sortingGoodsList(int64_t sortValue) override;
    // Every page takes the sort type and the current one starts again.
    void sorTypeBlock(int64_t sortType);

    const std::vector<std::shared_ptr<TagModel>>& tagsArray() const { return m_tagsArray; }
    const std::vector<std::shared_ptr<SiftDefListView>>& subViewArray() const { return m_subViewArray; }
    int64_t sorType() const { return m_sorType; }
    const std::shared_ptr<TopScrollView>& topScrollView() const { return m_topScrollView; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    // The empty state's picture; null until the screen shows it.
    const std::shared_ptr<kit::ui::ImageView>& emptyImage() const { return m_emptyImage; }

private:
    void buildBackButton();
    void buildPager();
    void buildIndicator();
    void handleTagList(const kit::Value& reply);
    void reloadLists();
    std::shared_ptr<SiftDefListView> shownPage() const override;

    std::vector<std::shared_ptr<TagModel>> m_tagsArray;
    std::vector<std::shared_ptr<SiftDefListView>> m_subViewArray;
    int64_t m_sorType = 0;
    std::shared_ptr<TopScrollView> m_topScrollView;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ImageView> m_emptyImage;
};
