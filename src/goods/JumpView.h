#pragma once
// The buy-link page's loading overlay: it tells the user that the app is handing over to the
// shop's page and offers to skip the wait; the page removes it once the shop's page has loaded.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

class JumpView : public kit::ui::View {
public:
    static std::shared_ptr<JumpView> make(const kit::ui::Rect& frame, const std::string& shopName);
    explicit JumpView(const kit::ui::Rect& frame) : View(frame) {}

    // Takes the overlay off the page.
    void remove();

    const std::shared_ptr<kit::ui::Label>& shopLabel() const { return m_shopLabel; }
    const std::shared_ptr<kit::ui::Button>& fallbackButton() const { return m_fallbackButton; }

private:
    void build(const std::string& shopName);

    std::shared_ptr<kit::ui::Label> m_shopLabel;
    std::shared_ptr<kit::ui::Button> m_fallbackButton;
};
