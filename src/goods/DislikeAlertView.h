#pragma once
// The full-screen chooser of dislike reasons that a goods cell's overlay puts on the key window:
// a panel with a message, one button per reason the server supplies and "取消". A tapped button
// tells the delegate its tag (reason i: 100 + i, cancel: 1).

#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

class DislikeAlertViewDelegate {
public:
    virtual ~DislikeAlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(int64_t index) = 0;
};

class DislikeAlertView : public kit::ui::View {
public:
    static constexpr int64_t CancelTag = 1;
    static constexpr int64_t FirstReasonTag = 100;
    static constexpr const char* CancelTitle = "取消";

    // Built over `frame` for the reasons (each an object with "id" and "name") and the message.
    static std::shared_ptr<DislikeAlertView> initWithFrame(const kit::ui::Rect& frame, const kit::Value& dataSource,
                                                           const std::string& message);
    explicit DislikeAlertView(const kit::ui::Rect& frame) : View(frame) {}

    void setDelegate(std::weak_ptr<DislikeAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void btnAction(const kit::ui::Button& button);

    const std::shared_ptr<kit::ui::View>& panel() const { return m_panel; }

private:
    void build(const kit::Value& dataSource, const std::string& message);
    std::shared_ptr<kit::ui::Button> addChoice(const std::string& title, int64_t tag, const kit::ui::Rect& frame);
    void addLine(double y);

    std::weak_ptr<DislikeAlertViewDelegate> m_delegate;
    std::shared_ptr<kit::ui::View> m_panel;
};
