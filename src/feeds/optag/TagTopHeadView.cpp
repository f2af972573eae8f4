/*
 * Lays tag names out as a grid of buttons and reports taps on them. Each button carries its index
 * in the tag list, and that index is what select and the delegate work with. A tap recolours the
 * buttons and then tells the delegate, while resetWithNewSelID only recolours. The frame should be
 * sized with heightForTags, which uses the same columns and row height as the buttons.
 */
#include "TagTopHeadView.h"

#include "store/TagModel.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

Color lineColour() {
    return Color::fromRGB(228, 228, 228);
}

Color selectedColour() {
    return Color::fromRGB(228, 44, 49);
}

std::shared_ptr<ImageView> lineView(const Rect& frame) {
    auto view = std::make_shared<ImageView>(frame);
    view->setBackgroundColor(lineColour());
    return view;
}

} // namespace

std::shared_ptr<TagTopHeadView> TagTopHeadView::initWithFrame(const Rect& frame) {
    auto grid = std::make_shared<TagTopHeadView>(frame);
    grid->build();
    return grid;
}

TagTopHeadView::TagTopHeadView(const Rect& frame) : View(frame) {}

double TagTopHeadView::heightForTags(size_t count) {
    // Rounds up to whole rows: exactly Columns tags fill one row and one more starts a second.
    // Zero is handled apart because count - 1 would wrap around in an unsigned type; it still gets
    // one row.
    size_t rows = count == 0 ? 1 : (count - 1) / size_t(Columns) + 1;
    return double(rows) * RowHeight;
}

void TagTopHeadView::build() {
    setBackgroundColor(Color::fromRGB(244, 245, 246));
    m_btnArray.clear();
    auto bottom = lineView({0, bounds().height() - 0.5, bounds().width(), 0.5});
    // Keeps the line at the bottom edge and at full width when the grid is resized.
    bottom->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth);
    addSubview(bottom);
}

void TagTopHeadView::setTagsArray(std::vector<std::shared_ptr<TagModel>> tags) {
    m_tagsArray = std::move(tags);
    initWithNameButtons();
}

void TagTopHeadView::initWithNameButtons() {
    if (m_tagsArray.empty()) {
        return;
    }
    // The grid view holds the buttons as well, so they must leave it before the array forgets
    // them.
    for (const auto& button : m_btnArray) {
        button->removeFromSuperview();
    }
    m_btnArray.clear();
    double width = Screen::current().applicationFrame().width() / double(Columns);
    for (size_t i = 0; i < m_tagsArray.size(); ++i) {
        auto button = makeButton(i, width);
        addSubview(button);
        m_btnArray.push_back(button);
    }
}

std::shared_ptr<Button> TagTopHeadView::makeButton(size_t index, double width) {
    // Buttons fill the grid row by row: index Columns is the first of the second row.
    auto column = double(int64_t(index) % Columns);
    auto row = double(int64_t(index) / Columns);
    auto button = Button::make(ButtonType::Custom, {width * column, row * RowHeight, width, RowHeight});
    button->setTag(int64_t(index));
    button->setTitle(m_tagsArray[index] ? m_tagsArray[index]->tagName : std::string(), ControlState::Normal);
    button->setTitleColor(Color::black(), ControlState::Normal);
    button->titleLabel()->setFont(Font::system(16));
    button->addSubview(lineView({width - 0.5, 0, 0.5, RowHeight}));
    // A button that reaches the grid's bottom edge gets no line of its own, since build already
    // drew one there.
    if (button->frame().maxY() != bounds().height()) {
        button->addSubview(lineView({0, RowHeight - 0.5, width, 0.5}));
    }
    std::weak_ptr<TagTopHeadView> weak = weakSelf<TagTopHeadView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control& control) {
        if (auto grid = weak.lock()) {
            // The cast holds because this handler is attached only to the Button made above.
            grid->selectNameButton(static_cast<const Button&>(control));
        }
    });
    return button;
}

void TagTopHeadView::select(int64_t index) {
    auto valid = [this](int64_t at) {
        return at >= 0 && at < int64_t(m_btnArray.size());
    };
    // The old button turns black only when the selection moves. An index out of range is stored
    // but colours nothing, so it leaves no button selected.
    if (index != m_selectedIndex && valid(m_selectedIndex)) {
        m_btnArray[size_t(m_selectedIndex)]->setTitleColor(Color::black(), ControlState::Normal);
    }
    m_selectedIndex = index;
    if (valid(index)) {
        m_btnArray[size_t(index)]->setTitleColor(selectedColour(), ControlState::Normal);
    }
}

void TagTopHeadView::resetWithNewSelID(int64_t index, bool) {
    select(index);
}

void TagTopHeadView::selectNameButton(const Button& button) {
    select(button.tag());
    // A tap on the button already selected is reported too. If the delegate is gone, only the
    // colours change.
    if (auto delegate = m_myDelegate.lock()) {
        delegate->didSelectTagButtonIndex(button.tag());
    }
}
