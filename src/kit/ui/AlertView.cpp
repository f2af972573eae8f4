/*
 * Builds a card of texts and buttons, centres it over the key window and reports the chosen
 * button. The constructor gathers the titles, show() sizes the dimmed backdrop to the window and
 * calls build(), and layoutSubviews centres the card whenever the bounds change. A tap goes to
 * dismissWithClickedButtonIndex, which calls the delegate and removes the view. Button indices
 * follow the order of adding, while the order on the card is worked out separately in build().
 */
#include "kit/ui/AlertView.h"

#include "kit/ui/ChromeViews.h"
#include "kit/ui/Window.h"
#include "kit/ui/detail/CancelOnBack.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

TextStyle textStyle(Font font, int lines) {
    TextStyle style;
    style.font = std::move(font);
    style.alignment = TextAlignment::Center;
    style.lineBreakMode = LineBreakMode::WordWrap;
    style.numberOfLines = lines;
    return style;
}

std::shared_ptr<View> separator(const Rect& frame) {
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(ChromeSeparatorGray);
    line->setUserInteractionEnabled(false);
    return line;
}

} // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title)), m_message(std::move(message)), m_delegate(std::move(delegate)) {
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = addButtonWithTitle(std::move(cancelButtonTitle));
    }
    for (auto& other : otherButtonTitles) {
        addButtonWithTitle(std::move(other));
    }
    setBackgroundColor(Color::fromWhite(0, 0.4));
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

// The index is the place in m_buttonTitles, and nothing here removes a title, so an index once
// given stays valid. A button added while the alert is up appears at the next show.
int AlertView::addButtonWithTitle(std::string title) {
    m_buttonTitles.push_back(std::move(title));
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[index] : std::string();
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex) {
            return i;
        }
    }
    return -1;
}

void AlertView::show() {
    if (m_visible) {
        return;
    }
    auto window = Window::keyWindow();
    if (!window) {
        return;
    }
    setFrame(window->bounds());
    build();
    window->addSubview(shared_from_this());
    m_visible = true;
}

void AlertView::build() {
    // Clears what an earlier show built, walking a copy because each removal changes the list.
    for (auto subviews = this->subviews(); const auto& subview : subviews) {
        subview->removeFromSuperview();
    }
    m_card = std::make_shared<View>(Rect{0, 0, CardWidth, 0});
    m_card->setBackgroundColor(Color::fromWhite(0.97));
    m_card->setCornerRadius(7);
    m_card->setClipsToBounds(true);

    double y = 20;
    double textWidth = CardWidth - 32;
    // Each text moves y on by its height and a gap of 4. A title 20 high and a message 16 high
    // take y from 20 to 44 and then 64; the 16 added below puts the buttons at 80.
    auto addText = [&](const std::string& text, Font font) {
        auto view = std::make_shared<ChromeText>(text, textStyle(std::move(font), 0), "AlertText");
        Size size = view->sizeThatFits({textWidth, 0});
        view->setFrame({16, y, textWidth, size.height});
        m_card->addSubview(view);
        y += size.height + 4;
    };
    if (!m_title.empty()) {
        addText(m_title, Font::boldSystem(17));
    }
    if (!m_message.empty()) {
        addText(m_message, Font::system(13));
    }
    y += 16;

    // Two buttons stand side by side (cancel on the left); otherwise they stack with cancel last.
    std::vector<int> order;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex) {
            order.push_back(i);
        }
    }
    // With cancel at 0 and two others the order is 1, 2, 0; with one other it is 0, 1. An index
    // outside the list adds nothing here, and the buttons keep the order they were added in.
    if (m_cancelIndex >= 0 && m_cancelIndex < numberOfButtons()) {
        if (numberOfButtons() == 2) {
            order.insert(order.begin(), m_cancelIndex);
        } else {
            order.push_back(m_cancelIndex);
        }
    }
    bool sideBySide = order.size() == 2;
    // The card owns the buttons and the alert owns the card, so a handler holding the alert
    // strongly would keep it alive for good.
    std::weak_ptr<AlertView> weak = weakSelf<AlertView>();
    for (std::size_t n = 0; n < order.size(); ++n) {
        int index = order[n];
        TextStyle style = textStyle(index == m_cancelIndex ? Font::boldSystem(17) : Font::system(17), 1);
        style.color = ChromeButtonBlue;
        style.lineBreakMode = LineBreakMode::TruncateMiddle;
        auto button = std::make_shared<ChromeButton>(m_buttonTitles[index], style, "AlertButton");
        button->setHighlightColor(ChromePressedGray);
        button->setTag(index);
        button->addTarget(ControlEvent::TouchUpInside, [weak, index](Control&) {
            if (auto self = weak.lock()) {
                self->dismissWithClickedButtonIndex(index, true);
            }
        });
        // Side by side, the second button starts at 270 / 2 = 135; stacked, button n lies n * 44
        // below y.
        Rect frame = sideBySide ? Rect{n * CardWidth / 2, y, CardWidth / 2, ButtonHeight}
                                : Rect{0, y + n * ButtonHeight, CardWidth, ButtonHeight};
        button->setFrame(frame);
        m_card->addSubview(button);
        m_card->addSubview(separator({frame.x(), frame.y(), frame.width(), 0.5}));
        // The upright line between the two halves is added once, at the left edge of the second.
        if (sideBySide && n == 1) {
            m_card->addSubview(separator({frame.x(), frame.y(), 0.5, ButtonHeight}));
        }
    }
    double buttons = sideBySide ? ButtonHeight : ButtonHeight * static_cast<double>(order.size());
    // The height is known only now: buttons starting at 80 give a card of 124 when side by side
    // and 212 for a stack of three.
    m_card->setFrame({0, 0, CardWidth, y + buttons});
    addSubview(m_card);
    setNeedsLayout();
    layoutIfNeeded();
}

void AlertView::layoutSubviews() {
    if (m_card) {
        Rect card = m_card->frame();
        // Rounded to whole points: in a width of 375 the card's left edge is 53 rather than 52.5.
        m_card->setFrame({std::round((bounds().width() - card.width()) / 2),
                          std::round((bounds().height() - card.height()) / 2), card.width(), card.height()});
    }
}

bool AlertView::backRequested() {
    return detail::cancelOnBack(*this);
}

// Holds itself because removal from the window may release the last other owner. The delegate is
// looked up before each callback, since the one before may have destroyed it or set another.
void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool) {
    auto keep = sharedSelf<AlertView>();
    if (auto delegate = m_delegate.lock()) {
        delegate->alertViewClickedButtonAtIndex(*this, buttonIndex);
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->alertViewWillDismiss(*this, buttonIndex);
    }
    removeFromSuperview();
    // From here show() works again, so the last callback may reopen the alert; during the first
    // two it would do nothing.
    m_visible = false;
    if (auto delegate = m_delegate.lock()) {
        delegate->alertViewDidDismiss(*this, buttonIndex);
    }
}

} // namespace kit::ui
