/*
 * Lays out a section title under a coloured gap and colours it for day or night. The constructor
 * builds the views once, and setTitle fills in the text and applies the current colours, so a
 * reused row follows the mode in force when it is filled.
 */
#include "MyCreSectionCell.h"

#include "CreditColors.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;

MyCreSectionCell::MyCreSectionCell() : TableViewCell(kit::ui::TableViewCellStyle::Default, ReuseIdentifier) {
    double width = kit::ui::Screen::current().applicationFrame().size.width;
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    // The gap takes y 0 to 15 and the band 15 to 55. The label, placed in the content view and not
    // in the band, runs from 16 to 54 and so stays just inside it.
    m_gap = std::make_shared<kit::ui::View>(kit::ui::Rect{0, 0, width, 15});
    auto band = std::make_shared<kit::ui::View>(kit::ui::Rect{0, 15, width, 40});
    band->setBackgroundColor(Color::clear());
    m_line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5});
    band->addSubview(m_line);
    m_label = UILabel_Utils::defLabelWithFrame({10, 16, 160, 38}, kit::ui::Font::system(17));
    contentView()->addSubview(m_gap);
    contentView()->addSubview(band);
    contentView()->addSubview(m_label);
}

void MyCreSectionCell::setTitle(const std::string& title) {
    m_title = title;
    m_label->setText(title);
    initColorWithStatus(Utils::getNightModeStatus());
}

void MyCreSectionCell::initColorWithStatus(bool night) {
    if (night) {
        contentView()->setBackgroundColor(credit_colors::nightPanel());
        m_gap->setBackgroundColor(credit_colors::nightPanel());
        m_label->setTextColor(credit_colors::nightText());
        m_line->setBackgroundColor(credit_colors::nightLine());
    } else {
        contentView()->setBackgroundColor(Color::white());
        m_gap->setBackgroundColor(credit_colors::dayPageGrey());
    }
}
