/*
 * Holds what a screen contributes to the bar (title or title view, buttons, back button settings)
 * and the buttons themselves. Buttons come from static factories and run their action through
 * trigger(). The setters of the navigation item store their value and end in changed(), which runs
 * a single handler; the navigation controller uses it to show the top item anew.
 */
#include "kit/ui/NavigationItem.h"

#include "kit/ui/View.h"

namespace kit::ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style, std::function<void()> action) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_fixedSpace = true;
    item->m_width = width;
    return item;
}

// Does nothing when the button is disabled or has no action. The copy keeps the callable alive if
// the action itself lets go of this button.
void BarButtonItem::trigger() const {
    if (m_enabled && m_action) {
        auto action = m_action;
        action();
    }
}

void NavigationItem::setTitle(std::string title) {
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    m_titleView = std::move(view);
    changed();
}

BarButtonItemPtr NavigationItem::leftBarButtonItem() const {
    return m_left.empty() ? nullptr : m_left.front();
}

BarButtonItemPtr NavigationItem::rightBarButtonItem() const {
    return m_right.empty() ? nullptr : m_right.front();
}

// A null item becomes an empty list, which clears the side, rather than a list with a null in it.
void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool animated) {
    setLeftBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{},
                          animated);
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool animated) {
    setRightBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{},
                           animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    m_left = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    m_right = std::move(items);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::setBackButtonTitle(std::string title) {
    m_backButtonTitle = std::move(title);
    changed();
}

// The handler is copied because it may be replaced while it runs: the controller's showTopItem()
// sets a new one on each stacked item, which would otherwise destroy the function being executed.
void NavigationItem::changed() {
    if (m_changed) {
        auto handler = m_changed;
        handler();
    }
}

} // namespace kit::ui
