#pragma once
// What the navigation bar shows while a controller is on top: its title or title view and the
// items on the left and right. The bar follows every change made while the item shows.

#include "kit/ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class View;

class NavigationItem {
public:
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);

    // The first of the left (right) items, or null.
    BarButtonItemPtr leftBarButtonItem() const;
    BarButtonItemPtr rightBarButtonItem() const;
    void setLeftBarButtonItem(BarButtonItemPtr item, bool animated = false);
    void setRightBarButtonItem(BarButtonItemPtr item, bool animated = false);
    // From the edge inward.
    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return m_left; }
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return m_right; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);

    // The bar's own back button shows only without left items and while this is false.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);
    // The title of the back button that leads back to this item (its title when empty).
    const std::string& backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(std::string title);

    // The bar that shows the item listens here.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed();

    std::string m_title;
    std::string m_backButtonTitle;
    std::shared_ptr<View> m_titleView;
    std::vector<BarButtonItemPtr> m_left;
    std::vector<BarButtonItemPtr> m_right;
    std::function<void()> m_changed;
    bool m_hidesBackButton = false;
};

} // namespace kit::ui
