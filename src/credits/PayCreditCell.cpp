/*
 * Fills one reusable table row from a spending record. The constructor places the parts once at
 * their default frames; setCreditModel then refits the name and code to their measured heights and
 * moves the code and time down to follow them. The gift picture arrives through a separate load,
 * which the row keeps so that the next record can cancel it.
 */
#include "PayCreditCell.h"

#include "BundlePicture.h"
#include "CreditRecordStyle.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>

using kit::ui::Font;
using kit::ui::Rect;

namespace {

const Rect PictureFrame{15, 6, 50, 50};
const Rect ReminderFrame{25, 10, 30, 30};
constexpr double TextLimit = 60;

} // namespace

PayCreditCell::PayCreditCell() : TableViewCell(kit::ui::TableViewCellStyle::Default, ReuseIdentifier) {
    m_headImage = std::make_shared<kit::ui::ImageView>(PictureFrame);
    m_headImage->setImage(bundlePicture("checkIn_head.png"));
    m_titleLabel = UILabel_Utils::defLabelWithFrame({77, 6, 180, 20}, Font::system(16));
    m_titleLabel->setTextColor(kit::ui::Color::black());
    m_codeLabel = UILabel_Utils::defLabelWithFrame({77, 31, 180, 18}, Font::system(15));
    m_codeLabel->setTextColor(credit_record_style::grey());
    m_timeLabel = UILabel_Utils::defLabelWithFrame({77, 51, 160, 18}, Font::system(15));
    m_timeLabel->setTextColor(credit_record_style::grey());
    m_scoreLabel = UILabel_Utils::defLabelWithFrame({257, 0, 50, 65}, Font::system(18));
    m_scoreLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    m_scoreLabel->setTextColor(credit_colors::brandRed());
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::ui::View>>{
             m_headImage, m_titleLabel, m_codeLabel, m_timeLabel, m_scoreLabel}) {
        contentView()->addSubview(part);
    }
}

void PayCreditCell::setCreditModel(std::shared_ptr<CreditModel> record) {
    m_creditModel = std::move(record);
    // Without a record only the stored pointer changes; the row keeps the texts and picture it
    // last showed.
    if (!m_creditModel) {
        return;
    }
    const CreditModel& spent = *m_creditModel;
    showPicture(spent);

    Rect title = m_titleLabel->frame();
    double titleHeight = Utils::sizeWithString(spent.detail, {title.width(), TextLimit}, m_titleLabel->font()).height;
    // A name keeps at least one line's height plus 5. One measured at 38 gets 43 and ends at 49,
    // so the code starts at 54 and, at its least height of 18, the time at 77.
    title.size.height = std::max(titleHeight, 20.0) + 5;
    m_titleLabel->setFrame(title);
    m_titleLabel->setText(spent.detail);

    if (spent.wcode.empty()) {
        m_codeLabel->setHidden(true);
        // The time line is placed from this label's bottom, so lending the hidden label the name's
        // frame closes the gap. Both labels share the left edge 77 and width 180, so a later
        // record with a code still reads back the right x and width.
        m_codeLabel->setFrame(title);
    } else {
        Rect code = m_codeLabel->frame();
        double codeHeight = Utils::sizeWithString(spent.wcode, {180, TextLimit}, m_codeLabel->font()).height;
        m_codeLabel->setHidden(false);
        m_codeLabel->setTextColor(credit_record_style::grey());
        m_codeLabel->setText(spent.wcode);
        m_codeLabel->setFrame({code.x(), title.maxY() + 5, code.width(), std::max(codeHeight, 18.0)});
    }

    Rect time = m_timeLabel->frame();
    time.origin.y = m_codeLabel->frame().maxY() + 5;
    m_timeLabel->setFrame(time);
    m_timeLabel->setText(credit_record_style::timeText(spent.ctime));
    m_scoreLabel->setText("-" + std::to_string(spent.score));
}

void PayCreditCell::showPicture(const CreditModel& record) {
    // A reused row may still be loading the previous record's picture, which could otherwise land
    // on top of the new one. This comes before the bell case because the bell starts no load that
    // would replace the old one.
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
        m_pictureLoad.reset();
    }
    if (record.level == ReminderLevel) {
        m_headImage->setFrame(ReminderFrame);
        m_headImage->setImage(bundlePicture("remind_head.png"));
        return;
    }
    // The row may have shown the smaller bell before, so the full picture frame has to be set
    // again.
    m_headImage->setFrame(PictureFrame);
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(m_headImage, record.image, nullptr);
}
