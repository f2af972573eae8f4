#pragma once
// The 44-point bar at the top of the home page: the category button, the logo (a tap scrolls the
// current list to its top) and the Mine button, whose place the picture of a newly watched goods
// item flies to. It owns the home list-style switch: every "setUserConfig" moves the stored list
// style one step and asks the home page to restyle its lists.

#include "MMTopNavBarDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <memory>

class MMTopNavBar : public kit::ui::View {
public:
    static constexpr const char* SetUserConfigNotification = "setUserConfig";
    static constexpr const char* LeftTitle = "分类";

    static std::shared_ptr<MMTopNavBar> initWithFrame(const kit::ui::Rect& frame);
    explicit MMTopNavBar(const kit::ui::Rect& frame);

    void setDelegate(std::weak_ptr<MMTopNavBarDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<MMTopNavBarDelegate> delegate() const { return m_delegate.lock(); }

    // The "setUserConfig" step: 1 → 3, 2 → 3, 3 → 1, stored, then the delegate restyles.
    void refreshListStyle();

    const std::shared_ptr<kit::ui::Button>& leftButton() const { return m_leftButton; }
    const std::shared_ptr<kit::ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<kit::ui::ImageView>& logoImg() const { return m_logoImg; }
    const std::shared_ptr<kit::ui::ImageView>& backImageView() const { return m_backImageView; }

private:
    void build();
    // Day or night, once when built: the bar does not follow later switches.
    void initColorWithStatus(bool night);

    std::weak_ptr<MMTopNavBarDelegate> m_delegate;
    std::shared_ptr<kit::ui::ImageView> m_backImageView;
    std::shared_ptr<kit::ui::ImageView> m_logoImg;
    std::shared_ptr<kit::ui::Button> m_leftButton;
    std::shared_ptr<kit::ui::Button> m_rightButton;
    kit::ObserverToken m_styleObserver;
};
