/*
 * Lays out a titled group of radio buttons and keeps one index, m_selIndex, as the source of the
 * selection. Each button carries its position as its tag; a tap hands that tag to setSelIndex, and
 * resetSelState then repaints the buttons by comparing tags with the index. setTitle may run again
 * with other choices, and the index survives the rebuild.
 */
#include "SubRadioView.h"

#include "widgets/UIImageView_SeperateLine.h"

using namespace kit::ui;

std::shared_ptr<SubRadioView> SubRadioView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<SubRadioView>(frame);
    view->build();
    return view;
}

SubRadioView::SubRadioView(const Rect& frame) : View(frame) {}

void SubRadioView::build() {
    double width = bounds().width();
    double height = bounds().height();
    m_titleLabel = std::make_shared<Label>(Rect{10, 0, width - 10, 40});
    m_titleLabel->setBackgroundColor(Color::clear());
    m_titleLabel->setTextColor(Color::fromRGB(57, 57, 57));
    m_titleLabel->setFont(Font::system(15));
    addSubview(m_titleLabel);
    addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 39.5, width, 0.5}));
    // The choices get what is left after the 40-point title and 2 points at the bottom, where the
    // lower separator is drawn.
    m_radioView = std::make_shared<View>(Rect{0, 40, width, height - 42});
    m_radioView->setBackgroundColor(Color::white());
    addSubview(m_radioView);
    addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, height - 1.5, width, 0.5}));
}

Rect SubRadioView::buttonFrame(size_t index, bool customData) const {
    double width = (bounds().width() - 10) / 3;
    auto n = static_cast<int64_t>(index);
    if (!customData) {
        return {10 + width * double(n % 3), double(n / 3) * m_radioView->bounds().height(), width, ButtonHeight};
    }
    if (n == 0) {
        return {10, 0, width, ButtonHeight};
    }
    // Past the lone first choice the index is shifted by one and the row pushed down by one. In a
    // view 310 wide a column is 100: choice 4 gives (4 - 1) % 3 = 0 and 3 / 3 + 1 = 2, so x 10, y
    // 84.
    return {10 + width * double((n - 1) % 3), double((n - 1) / 3 + 1) * ButtonHeight, width, ButtonHeight};
}

void SubRadioView::setTitle(const std::string& title, const std::vector<std::string>& radioArray, bool customData) {
    m_titleLabel->setText(title);
    // Walks a copy of the subview list, because removing a child changes the list itself. This
    // clears the old separator line as well as the old buttons.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(m_radioView->subviews())) {
        subview->removeFromSuperview();
    }
    m_radioBtnArray.clear();
    m_radioArray = radioArray;
    if (customData) {
        m_radioView->addSubview(
            UIImageView_SeperateLine::briefSeperateLineWithFrame({10, ButtonHeight, bounds().width() - 20, 0.5}));
    }
    // The buttons belong to this view, so a strong capture in their handlers would form a cycle
    // that keeps the group alive.
    std::weak_ptr<SubRadioView> weak = weakSelf<SubRadioView>();
    for (size_t n = 0; n < m_radioArray.size(); ++n) {
        auto button = SubRadioButton::initWithFrame(buttonFrame(n, customData));
        button->setTag(int64_t(n));
        button->setTitle(m_radioArray[n]);
        // The selection is taken over from before the rebuild; an index beyond the new choices
        // leaves them all plain.
        button->setIsSelected(int64_t(n) == m_selIndex);
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock()) {
                self->btnAction(static_cast<SubRadioButton&>(sender));
            }
        });
        m_radioView->addSubview(button);
        m_radioBtnArray.push_back(button);
    }
}

void SubRadioView::setSelIndex(int64_t index) {
    m_selIndex = index;
    resetSelState();
}

void SubRadioView::btnAction(const SubRadioButton& button) {
    setSelIndex(button.tag());
}

void SubRadioView::resetSelState() {
    for (const auto& button : m_radioBtnArray) {
        button->setIsSelected(button->tag() == m_selIndex);
    }
}
