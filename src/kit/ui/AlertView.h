#pragma once
// The system's standard alert: a title, a message and buttons (a cancel button first, then the
// others) on a card over a dimmed key window. A tap on a button tells the delegate its index and
// closes the alert. The key window holds the alert while it shows; callers need not keep it.

#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class AlertView;
class ChromeButton;

// All optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
    virtual void alertViewWillDismiss(AlertView& /*alert*/, int /*buttonIndex*/) {}
    virtual void alertViewDidDismiss(AlertView& /*alert*/, int /*buttonIndex*/) {}
};

class AlertView : public View {
public:
    static constexpr double CardWidth = 270;
    static constexpr double ButtonHeight = 44;

    // An empty cancel title means no cancel button; its index is then -1 and the others start at 0.
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return m_delegate.lock(); }

    // Returns the new button's index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    // The answer the window's back gives: the cancel button's unless the maker names another, or -1
    // where no answer is safe to give for the user (the alert then stays and keeps the back). Its
    // place and look stay the cancel button's.
    int backButtonIndex() const { return m_backIndex.value_or(m_cancelIndex); }
    void setBackButtonIndex(int index) { m_backIndex = index; }
    int firstOtherButtonIndex() const;

    // Puts the alert on the key window (nothing happens without one).
    void show();
    bool isVisible() const { return m_visible; }
    // What a tap on a button does: the delegate hears the index, then the alert closes.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The window's back closes the alert with the answer of its back button (above); an alert without
    // one waits for its answer, and the back goes no further.
    bool backRequested() override;

    void layoutSubviews() override;

private:
    void build();

    std::string m_title;
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    std::optional<int> m_backIndex;
    bool m_visible = false;
    std::shared_ptr<View> m_card;
};

} // namespace kit::ui
