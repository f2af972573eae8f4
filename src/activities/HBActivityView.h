#pragma once
// One page of the red-envelope activity tab under its tab strip and tip bar: type 1 is the official
// activities' server page laid over the whole page, type 2 the sellers' activities as three lists
// (in progress, all, the user's own) with the publish button or, for users who may not publish, a
// notice over the own list. Set the type, then the tab names, then the page addresses, which build
// the page. The get-fans hub also makes one with only an address, which leaves it blank.

#include "TopScrollView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ActivityListView;
class HBWebView;
class NotAcView;

class HBActivityView : public kit::ui::View, public TopScrollDelegate, public kit::ui::ScrollViewDelegate {
public:
    static constexpr int64_t OfficialType = 1;
    static constexpr int64_t SellersType = 2;
    static constexpr double TipHeight = 30;

    static std::shared_ptr<HBActivityView> initWithFrame(const kit::ui::Rect& frame);
    explicit HBActivityView(const kit::ui::Rect& frame);

    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }
    void setNameArray(std::vector<std::string> names);
    // Builds the page of the type.
    void setUrlArray(std::vector<std::string> urls);
    const std::vector<std::string>& urlArray() const { return m_urlArray; }
    void setUrlString(std::string url) { m_urlString = std::move(url); }
    const std::string& urlString() const { return m_urlString; }

    const std::vector<std::shared_ptr<TagModel>>& dataSource();
    int64_t currentIndex() const { return m_currentIndex; }
    const std::shared_ptr<TopScrollView>& topScrollView() const { return m_topScrollView; }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<HBWebView>& webView() const { return m_webView; }
    const std::vector<std::shared_ptr<ActivityListView>>& acListViews() const { return m_acListViews; }
    // Null until the page needs them.
    const std::shared_ptr<kit::ui::Button>& pubButton() const { return m_pubButton; }
    const std::shared_ptr<NotAcView>& notView() const { return m_notView; }

    void didSelectNameButtonIndex(int64_t index) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

private:
    void createTopScrollView();
    void createTipView();
    void createScrollView();
    void createHBWebView();
    std::shared_ptr<ActivityListView> createAcListView(int64_t page);
    void addPublishOrNotice(ActivityListView& ownList);
    void scrollToPage(int64_t index);

    int64_t m_type = 0;
    std::vector<std::string> m_nameArray;
    std::vector<std::string> m_urlArray;
    std::string m_urlString;
    std::vector<std::shared_ptr<TagModel>> m_dataSource;
    int64_t m_currentIndex = 0;
    double m_titleHeight = 0;
    std::shared_ptr<TopScrollView> m_topScrollView;
    std::shared_ptr<kit::ui::View> m_tipView;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<HBWebView> m_webView;
    std::vector<std::shared_ptr<ActivityListView>> m_acListViews;
    std::shared_ptr<kit::ui::Button> m_pubButton;
    std::shared_ptr<NotAcView> m_notView;
};
