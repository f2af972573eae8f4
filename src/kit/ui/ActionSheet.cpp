/*
 * Builds, places and closes a modal sheet of buttons over a window. The constructor only collects
 * titles and indices; showInView takes the window's size and has build() make the views from them,
 * and layoutSubviews stacks the two groups upward from the bottom edge. A tap ends in
 * dismissWithClickedButtonIndex, which tells the delegate and takes the sheet off the window. A
 * title or button changed while the sheet is up reaches the views only at the next show.
 */
#include "kit/ui/ActionSheet.h"

#include "kit/ui/ChromeViews.h"
#include "kit/ui/Window.h"
#include "kit/ui/detail/CancelOnBack.h"

#include <cmath>

namespace kit::ui {

namespace {

const Color DestructiveRed = Color::fromRGB(255, 59, 48);

std::shared_ptr<View> makeGroup(double width) {
    auto group = std::make_shared<View>(Rect{0, 0, width, 0});
    group->setBackgroundColor(Color::fromWhite(0.97));
    group->setCornerRadius(4);
    group->setClipsToBounds(true);
    return group;
}

} // namespace

// The order of the adds fixes the indices: "Delete", {"Copy", "Move"} and "Cancel" become 0, 1, 2
// and 3. Without a destructive title "Copy" is 0 and the destructive index stays -1.
ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title)), m_delegate(std::move(delegate)) {
    if (!destructiveButtonTitle.empty()) {
        m_destructiveIndex = addButtonWithTitle(std::move(destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles) {
        addButtonWithTitle(std::move(other));
    }
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = addButtonWithTitle(std::move(cancelButtonTitle));
    }
    setBackgroundColor(Color::fromWhite(0, 0.4));
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

int ActionSheet::addButtonWithTitle(std::string title) {
    m_buttonTitles.push_back(std::move(title));
    return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[index] : std::string();
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex && i != m_destructiveIndex) {
            return i;
        }
    }
    return -1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    if (m_visible) {
        return;
    }
    Window* window = view ? view->window() : nullptr;
    // Held until the end of the call, because `window` is a raw pointer that may come from it.
    std::shared_ptr<Window> key = Window::keyWindow();
    if (!window) {
        window = key.get();
    }
    if (!window) {
        return;
    }
    // The frame comes before build(), which takes the width of the groups from bounds().
    setFrame(window->bounds());
    build();
    window->addSubview(shared_from_this());
    m_visible = true;
}

void ActionSheet::build() {
    // Walks a copy of the list, since each removal changes the view's own list.
    for (auto subviews = this->subviews(); const auto& subview : subviews) {
        subview->removeFromSuperview();
    }
    double width = bounds().width() - 2 * Margin;
    m_sheet = makeGroup(width);
    m_cancelGroup = nullptr;
    double y = 0;
    if (!m_title.empty()) {
        TextStyle style;
        style.font = Font::system(13);
        style.color = Color::fromWhite(0.56);
        style.alignment = TextAlignment::Center;
        style.lineBreakMode = LineBreakMode::WordWrap;
        style.numberOfLines = 0;
        auto title = std::make_shared<ChromeText>(m_title, style, "ActionSheetTitle");
        Size size = title->sizeThatFits({width - 32, 0});
        title->setFrame({16, 14, width - 32, size.height});
        m_sheet->addSubview(title);
        // 14 points above and 14 below the text: a title 16 high puts the first button at 44.
        y = size.height + 28;
    }
    // The buttons belong to the sheet, so their handlers hold it weakly; a strong pointer would be
    // a cycle that keeps the sheet alive.
    std::weak_ptr<ActionSheet> weak = weakSelf<ActionSheet>();
    auto addButton = [&](View& group, int index, double top) {
        TextStyle style;
        style.font = index == m_cancelIndex ? Font::boldSystem(20) : Font::system(20);
        style.color = index == m_destructiveIndex ? DestructiveRed : ChromeButtonBlue;
        style.alignment = TextAlignment::Center;
        auto button = std::make_shared<ChromeButton>(m_buttonTitles[index], style, "ActionSheetButton");
        button->setHighlightColor(ChromePressedGray);
        button->setTag(index);
        button->setFrame({0, top, width, ButtonHeight});
        button->addTarget(ControlEvent::TouchUpInside, [weak, index](Control&) {
            if (auto self = weak.lock()) {
                self->dismissWithClickedButtonIndex(index, true);
            }
        });
        group.addSubview(button);
        // A button at the very top of its group gets no line, so an untitled sheet and the cancel
        // group start clean.
        if (top > 0) {
            auto line = std::make_shared<View>(Rect{0, top, width, 0.5});
            line->setBackgroundColor(ChromeSeparatorGray);
            line->setUserInteractionEnabled(false);
            group.addSubview(line);
        }
    };
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == m_cancelIndex) {
            continue;
        }
        addButton(*m_sheet, i, y);
        y += ButtonHeight;
    }
    m_sheet->setFrame({Margin, 0, width, y});
    // With no title and no button but cancel, y is still 0 and the empty group stays off the
    // sheet; layoutSubviews tells this by its missing superview.
    if (y > 0) {
        addSubview(m_sheet);
    }
    // setCancelButtonIndex takes any number, so the range is checked before the title is looked
    // up.
    if (m_cancelIndex >= 0 && m_cancelIndex < numberOfButtons()) {
        m_cancelGroup = makeGroup(width);
        addButton(*m_cancelGroup, m_cancelIndex, 0);
        m_cancelGroup->setFrame({Margin, 0, width, ButtonHeight});
        addSubview(m_cancelGroup);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

// Works from the bottom up and keeps the sizes build() set. In a height of 480 the cancel group
// takes 428 to 472, and a sheet 132 high then takes 288 to 420.
void ActionSheet::layoutSubviews() {
    double bottom = bounds().height() - Margin;
    if (m_cancelGroup) {
        Rect frame = m_cancelGroup->frame();
        m_cancelGroup->setFrame({Margin, bottom - frame.height(), frame.width(), frame.height()});
        bottom -= frame.height() + Margin;
    }
    if (m_sheet && m_sheet->superview()) {
        Rect frame = m_sheet->frame();
        m_sheet->setFrame({Margin, bottom - frame.height(), frame.width(), frame.height()});
    }
}

bool ActionSheet::backRequested() {
    return detail::cancelOnBack(*this);
}

// Keeps itself alive throughout, as leaving the window may drop the last other reference. The
// delegate is locked anew for each call because an earlier callback may have released or replaced
// it.
void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool) {
    auto keep = sharedSelf<ActionSheet>();
    if (auto delegate = m_delegate.lock()) {
        delegate->actionSheetClickedButtonAtIndex(*this, buttonIndex);
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->actionSheetWillDismiss(*this, buttonIndex);
    }
    removeFromSuperview();
    // Cleared before the last callback, so the delegate can show the sheet again from there; in
    // the first two callbacks showInView still returns at once.
    m_visible = false;
    if (auto delegate = m_delegate.lock()) {
        delegate->actionSheetDidDismiss(*this, buttonIndex);
    }
}

} // namespace kit::ui
