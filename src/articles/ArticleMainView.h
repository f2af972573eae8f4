#pragma once
// The article channels side by side: a strip of channel names over pages that hold one article
// list per channel. Choosing a name scrolls to its page, swiping the pages moves the strip's
// selection. It asks for the channel list when made (the seller union's members get their own
// channels); each page then asks for its channel's first page at once. When the channels cannot
// be had, the network tip shows and a tap on the empty page area asks again.

#include "MMRequestSlot.h"

#include "widgets/TopScrollView.h"

#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

class DiscoverView;
class MMIndicatorView;
class TagModel;

class ArticleMainView : public kit::ui::View, public TopScrollDelegate, public kit::ui::ScrollViewDelegate {
public:
    static constexpr const char* ChannelListPath = "WsApp/getArticleChannelList/";
    static constexpr double SwitchDuration = 0.5;
    static constexpr const char* RetryTitle = "加载失败，点击重新加载";
    // A reply may name any number of channels: pages are made for the first MaxChannels, and the
    // first PagesAskedAtOnce ask for their lists at once (every channel of a usual reply); each
    // other page asks when it is first shown, so the screen never has more lists in flight.
    static constexpr size_t MaxChannels = 200;
    static constexpr size_t PagesAskedAtOnce = 6;

    static std::shared_ptr<ArticleMainView> initWithFrame(const kit::ui::Rect& frame);
    explicit ArticleMainView(const kit::ui::Rect& frame);
    ~ArticleMainView() override;

    void didSelectNameButtonIndex(int64_t index) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    // Asks for the shown channel's list when its page has not asked yet.
    void reloadListViews();

    const std::shared_ptr<TopScrollView>& topScrollView() const { return m_topScrollView; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::shared_ptr<TagModel>>& array() const { return m_array; }
    // The channels' lists, in the order of `array`.
    const std::vector<std::shared_ptr<DiscoverView>>& pages() const { return m_pages; }
    int64_t curIndex() const { return m_curIndex; }
    // Null once the channel list was answered (or could not be had with a network up).
    const std::shared_ptr<MMIndicatorView>& indicatorView() const { return m_indicatorView; }
    // Shown over the empty page area while the channels could not be had.
    const std::shared_ptr<kit::ui::Button>& retryButton() const { return m_retryButton; }

private:
    void addViews();
    void getArticleChannelList();
    void handleChannelList(const MMReplyEnvelope& reply);
    void addArticleView();
    void showNetView();
    void removeIndicator();

    std::shared_ptr<TopScrollView> m_topScrollView;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::vector<std::shared_ptr<TagModel>> m_array;
    std::vector<std::shared_ptr<DiscoverView>> m_pages;
    std::vector<bool> m_pageAsked;
    int64_t m_curIndex = 0;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    std::shared_ptr<kit::ui::Button> m_retryButton;
    MMRequestSlot m_channelRequest;
};
