/*
 * Draws one day of a sign-in streak: a picture with the credits over it and the day count below. A
 * tile comes from make, which runs build after construction. setIndex and setHighlited write
 * straight to the picture and labels that build creates, so neither may be called on a tile
 * constructed directly.
 */
#include "AttendDayView.h"

#include "BundlePicture.h"
#include "CreditColors.h"
#include "UILabel_Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <string>

using kit::ui::Color;
using kit::ui::Font;

AttendDayView::AttendDayView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
}

std::shared_ptr<AttendDayView> AttendDayView::make(const kit::ui::Rect& frame) {
    auto tile = std::make_shared<AttendDayView>(frame);
    tile->build();
    return tile;
}

void AttendDayView::build() {
    double width = bounds().width();
    m_bgView = std::make_shared<kit::ui::ImageView>(bundlePicture("att_day_record.png"));
    if (m_bgView->bounds().size.width <= 0) {
        // Without its picture the tile keeps the picture's place: a circle as wide as the tile.
        m_bgView->setFrame({0, 0, width, width});
    }
    m_bgView->setCenter({width / 2, m_bgView->center().y});
    addSubview(m_bgView);
    // Read after the fallback above, so both labels follow the real or the substitute picture: a
    // tile 50 wide without its picture gives 50, and the day label starts at 55.
    double pictureHeight = m_bgView->bounds().height();
    m_creditLabel = UILabel_Utils::defLabelWithFrame({1, 0, width, pictureHeight}, Font::system(13));
    m_creditLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_creditLabel->setTextColor(Color::white());
    addSubview(m_creditLabel);
    m_dayLabel = UILabel_Utils::defLabelWithFrame({1, m_creditLabel->frame().maxY() + 5, width, pictureHeight},
                                                  Font::system(13));
    m_dayLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_dayLabel->setTextColor(credit_colors::plainText());
    addSubview(m_dayLabel);
}

void AttendDayView::setIndex(int64_t index) {
    m_index = index;
    constexpr int64_t Credits[] = {5, 10, 20};
    // The check also keeps the array lookup in range: index 1 gives 10分 and 2天, while 3 or -1
    // gives 20分 and 3天以上.
    bool firstDays = index >= 0 && index <= 2;
    m_creditLabel->setText(std::to_string(firstDays ? Credits[index] : 20) + "分");
    m_dayLabel->setText(firstDays ? std::to_string(index + 1) + "天" : "3天以上");
}

void AttendDayView::setHighlited(bool lit) {
    m_lit = lit;
    m_bgView->setImage(bundlePicture(lit ? "att_day_record_h.png" : "att_day_record.png"));
    m_dayLabel->setTextColor(lit ? credit_colors::streakOrange() : credit_colors::plainText());
}
