#pragma once
// The tab bar for the foot of the root screen: "推荐" for the home page (page 0) and "我的" for the
// Mine page (page 6), with day and night pictures. A tap only tells the delegate, which switches
// the page and sets the bar's `selectIndex` back; a black cover lies over the bar while the home
// page edits its tags.

#include "MMBottomBarDelegate.h"
#include "MMBottomBarItem.h"

#include "kit/base/NotificationCenter.h"

#include <memory>
#include <vector>

class MMBottomBar : public kit::ui::View {
public:
    static constexpr double TabHeight = 50;

    static std::shared_ptr<MMBottomBar> initWithFrame(const kit::ui::Rect& frame);
    explicit MMBottomBar(const kit::ui::Rect& frame) : View(frame) {}
    ~MMBottomBar() override;
    std::string className() const override { return "MMBottomBar"; }

    const std::vector<std::shared_ptr<MMBottomBarItem>>& items() const { return m_items; }
    int64_t selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int64_t index);
    void setDelegate(std::weak_ptr<MMBottomBarDelegate> delegate) { m_delegate = std::move(delegate); }
    void coverTagBlackView(bool cover);
    // nullptr until the first coverTagBlackView.
    const std::shared_ptr<kit::ui::View>& tagCover() const { return m_tagCover; }

private:
    void build();
    void addItem(size_t position, double width);
    void skin(bool night);
    void itemTapped(int64_t index);

    std::vector<std::shared_ptr<MMBottomBarItem>> m_items;
    int64_t m_selectIndex = 0;
    std::weak_ptr<MMBottomBarDelegate> m_delegate;
    std::shared_ptr<kit::ui::ImageView> m_topLine;
    std::shared_ptr<kit::ui::View> m_tagCover;
    kit::ObserverToken m_nightModeObserver;
    kit::ObserverToken m_weiShangObserver;
};
