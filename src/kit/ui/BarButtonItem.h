#pragma once
// An item of the navigation bar: a custom view (the app's back and action buttons), a titled
// button with an action, or a fixed space that moves the neighbouring items.

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {

class View;

class BarButtonItem {
public:
    enum class Style { Plain, Bordered, Done };

    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style, std::function<void()> action);
    // Negative widths pull the next item toward the bar's edge.
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view) { m_customView = std::move(view); }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    Style style() const { return m_style; }
    bool isFixedSpace() const { return m_fixedSpace; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // What a tap on a titled item does.
    void trigger() const;

private:
    std::shared_ptr<View> m_customView;
    std::string m_title;
    std::function<void()> m_action;
    Style m_style = Style::Plain;
    double m_width = 0;
    int64_t m_tag = 0;
    bool m_fixedSpace = false;
    bool m_enabled = true;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

} // namespace kit::ui
