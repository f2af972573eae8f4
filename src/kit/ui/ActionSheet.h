#pragma once
// The system's action sheet: a sheet of buttons rising from the bottom of the window, with an
// optional title, a destructive button (red, first), the other buttons, and a cancel button set
// apart at the bottom. Indices follow the order the buttons were added: destructive, others, then
// cancel; buttons added later follow them. A tap tells the delegate the index and closes the sheet.

#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class ActionSheet;

// All optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
    virtual void actionSheetWillDismiss(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
    virtual void actionSheetDidDismiss(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
};

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

class ActionSheet : public View {
public:
    static constexpr double ButtonHeight = 44;
    static constexpr double Margin = 8;

    // Empty titles leave those buttons out (their index is then -1).
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "ActionSheet"; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style) { m_style = style; }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    // The answer the window's back gives: the cancel button's unless the maker names another, or -1
    // where no answer is safe to give for the user (the sheet then stays and keeps the back). Its
    // place and look stay the cancel button's.
    int backButtonIndex() const { return m_backIndex.value_or(m_cancelIndex); }
    void setBackButtonIndex(int index) { m_backIndex = index; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index) { m_destructiveIndex = index; }
    int firstOtherButtonIndex() const;

    // Shows over the whole window of `view` (the key window when the view is on none).
    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The window's back closes the sheet with the answer of its back button (above); a sheet without
    // one waits for its answer, and the back goes no further.
    bool backRequested() override;

    void layoutSubviews() override;

private:
    void build();

    std::string m_title;
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    std::optional<int> m_backIndex;
    int m_destructiveIndex = -1;
    ActionSheetStyle m_style = ActionSheetStyle::Automatic;
    bool m_visible = false;
    std::shared_ptr<View> m_sheet;
    std::shared_ptr<View> m_cancelGroup;
};

} // namespace kit::ui
