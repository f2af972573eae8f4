/*
 * Builds a white strip with a grey hairline along its bottom edge, a date at the left and a fixed
 * word at the right. initWithFrame constructs the view and then fills it through build, which
 * places the parts from the frame's size at that moment.
 */
#include "HomeDateView.h"

#include "widgets/Utils.h"

using namespace kit::ui;

namespace {

const Color DateLineGrey = Color::fromRGB(228, 228, 228);
const Color TextGrey = Color::fromRGB(149, 149, 149);

} // namespace

std::shared_ptr<HomeDateView> HomeDateView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<HomeDateView>(frame);
    view->build();
    return view;
}

HomeDateView::HomeDateView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void HomeDateView::build() {
    double width = bounds().width();
    // Half a point high and flush with the bottom edge: in a head 20 high it covers 19.5 to 20.
    m_dateLine = std::make_shared<View>(Rect{0, bounds().height() - 0.5, width, 0.5});
    m_dateLine->setBackgroundColor(DateLineGrey);
    addSubview(m_dateLine);

    m_dateLabel = std::make_shared<Label>(Rect{15, 2, 155, 16});
    m_dateLabel->setFont(Font::system(10));
    m_dateLabel->setTextAlignment(TextAlignment::Left);
    m_dateLabel->setTextColor(TextGrey);
    m_dateLabel->setText(Utils::getDateString(0));
    addSubview(m_dateLabel);

    m_dayLabel = std::make_shared<Label>(Rect{width - 30, 2, 25, 16});
    m_dayLabel->setFont(Font::system(11));
    m_dayLabel->setTextColor(TextGrey);
    m_dayLabel->setText(TodayText);
    addSubview(m_dayLabel);
}
