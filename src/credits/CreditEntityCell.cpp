/*
 * Stacks a row from the top down: the name is measured, the time goes under it, and the state
 * strip goes under whichever of time and picture reaches lower. setEntity redoes this chain for
 * each record it is given, so a reused cell takes the new name's layout. heightForDetail works
 * from the name and list width alone, so a table can ask for a height before any cell exists.
 */
#include "CreditEntityCell.h"

#include "BundlePicture.h"
#include "CreditRecordStyle.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <algorithm>

using kit::ui::Font;
using kit::ui::Rect;

namespace {

// Caps the measured height, so a very long name is cut off instead of stretching the row without
// end.
constexpr double TitleLimit = 200;
constexpr double TitleMinimum = 30;

} // namespace

CreditEntityCell::CreditEntityCell() : TableViewCell(kit::ui::TableViewCellStyle::Default, ReuseIdentifier) {
    double width = kit::ui::Screen::current().applicationFrame().width();
    m_headImage = std::make_shared<kit::ui::ImageView>(Rect{15, 6, 50, 50});
    m_headImage->setImage(bundlePicture("checkIn_head.png"));
    m_titleLabel = UILabel_Utils::defLabelWithFrame({77, 6, width - 137, 34}, Font::system(16));
    m_titleLabel->setTextColor(kit::ui::Color::black());
    m_timeLabel = UILabel_Utils::defLabelWithFrame({77, 40, 160, 20}, Font::system(14));
    m_timeLabel->setTextColor(credit_record_style::grey());
    m_scoreLabel = UILabel_Utils::defLabelWithFrame({width - 60, 0, 50, 65}, Font::system(18));
    m_scoreLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    m_scoreLabel->setTextColor(credit_colors::brandRed());
    // The y of 0 is only a start value; setEntity moves the strip once the name's height is known.
    m_btmState = std::make_shared<kit::ui::View>(Rect{0, 0, width + 40, 34});
    m_btmState->setBackgroundColor(credit_record_style::stripBackground());
    m_btmState->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    m_lbTranState = UILabel_Utils::defLabelWithFrame({20, 1, width, 30}, Font::system(15));
    m_btmState->addSubview(m_lbTranState);
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::ui::View>>{
             m_headImage, m_titleLabel, m_timeLabel, m_scoreLabel, m_btmState}) {
        contentView()->addSubview(part);
    }
}

// The name's height (at least 30) and 10 points under it, at least the picture's 60, then the
// 40 points of the time and the strip.
double CreditEntityCell::heightForDetail(const std::string& detail, double width) {
    double name = Utils::sizeWithString(detail, {width - 135, TitleLimit}, Font::system(16)).height;
    // A name measured at 20 counts as 30, plus 10 is 40, raised to 60, plus 40 gives a row of 100.
    return std::max(std::max(name, TitleMinimum) + 10, 60.0) + 40;
}

void CreditEntityCell::setEntity(std::shared_ptr<CreditEntity> entity) {
    m_entity = std::move(entity);
    if (!m_entity) {
        return;
    }
    const CreditEntity& shipped = *m_entity;
    // A reused cell may still be loading the previous gift's picture; without the cancel it could
    // arrive late and replace the new one. On the first use there is no load to cancel.
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
    // The handle is kept for the cancel above when the next record comes.
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(m_headImage, shipped.image, nullptr);

    Rect title = m_titleLabel->frame();
    // Measured with the label's own font and current width, so the result fits the label as it
    // will be drawn.
    double titleHeight =
        Utils::sizeWithString(shipped.detail, {title.width(), TitleLimit}, m_titleLabel->font()).height;
    title.size.height = std::max(titleHeight, TitleMinimum);
    m_titleLabel->setFrame(title);
    m_titleLabel->setText(shipped.detail);

    Rect time = m_timeLabel->frame();
    time.origin.y = title.maxY();
    m_timeLabel->setFrame(time);
    m_timeLabel->setText(credit_record_style::timeText(shipped.ctime));

    Rect strip = m_btmState->frame();
    // For a 30 high name the time and the picture both end at 56, so the strip starts at 66 and,
    // being 34 high, ends at 100.
    strip.origin.y = std::max(time.maxY(), m_headImage->frame().maxY()) + 10;
    m_btmState->setFrame(strip);
    m_scoreLabel->setText("-" + std::to_string(shipped.score));
    showState(shipped);
}

// Each branch, the default included, sets the strip's text, so a reused cell can't keep the state
// of the gift it showed before.
void CreditEntityCell::showState(const CreditEntity& entity) {
    switch (entity.intStatus) {
    case CreditEntity::NotShipped:
        m_lbTranState->setText("未发货   请等待...");
        m_lbTranState->setTextColor(credit_record_style::grey());
        break;
    case CreditEntity::Shipped:
        m_lbTranState->setText("已发货   " + entity.strTransCompany + "  " + entity.strTransNumbers);
        m_lbTranState->setTextColor(credit_colors::brandRed());
        break;
    // The braces are needed: the locals below have initialisers, and the jump to default may not
    // cross them.
    case CreditEntity::OutOfStock: {
        kit::ui::TextAttributes returned;
        returned.color = credit_record_style::returnedYellow();
        kit::ui::AttributedString text("暂时无货   积分已退回");
        // Only the appended amount carries the yellow attribute, "+50" for a gift of 50 credits;
        // the words before it have no colour of their own.
        text.append("  +" + std::to_string(entity.score), returned);
        m_lbTranState->setTextColor(credit_colors::brandRed());
        m_lbTranState->setAttributedText(std::move(text));
        break;
    }
    default:
        m_lbTranState->setText("");
        break;
    }
}
