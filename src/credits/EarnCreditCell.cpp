/*
 * Draws one earning as a row: a fixed icon, the title above the time, and the score on the right.
 * The constructor places the views once, and setCheckInModel fills in the texts, so a reused cell
 * only needs a new record.
 */
#include "EarnCreditCell.h"

#include "BundlePicture.h"
#include "CreditRecordStyle.h"
#include "UILabel_Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using kit::ui::Font;

EarnCreditCell::EarnCreditCell() : TableViewCell(kit::ui::TableViewCellStyle::Default, ReuseIdentifier) {
    m_icon = std::make_shared<kit::ui::ImageView>(kit::ui::Rect{25, 10, 30, 30});
    m_icon->setImage(bundlePicture("checkIn_head.png"));
    m_titleLabel = UILabel_Utils::defLabelWithFrame({78, 10, 200, 20}, Font::system(16));
    m_titleLabel->setTextColor(kit::ui::Color::black());
    m_timeLabel = UILabel_Utils::defLabelWithFrame({78, 35, 160, 20}, Font::system(15));
    m_timeLabel->setTextColor(credit_record_style::grey());
    // The label is 65 points high, the height CreditViewController gives an income row whose
    // detail fits one line.
    m_scoreLabel = UILabel_Utils::defLabelWithFrame({246, 0, 60, 65}, Font::system(18));
    m_scoreLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    m_scoreLabel->setTextColor(credit_record_style::earnedOrange());
    for (const auto& part :
         std::initializer_list<std::shared_ptr<kit::ui::View>>{m_icon, m_titleLabel, m_timeLabel, m_scoreLabel}) {
        contentView()->addSubview(part);
    }
}

void EarnCreditCell::setCheckInModel(std::shared_ptr<CreditModel> record) {
    m_checkInModel = std::move(record);
    if (!m_checkInModel) {
        return;
    }
    const CreditModel& earned = *m_checkInModel;
    // Task 0 is the sign-in as older lines name it.
    bool signIn = earned.task_id <= CreditModel::SignInTask;
    // A sign-in is titled by its streak, so conNum 3 reads "连续3天签到"; other earnings show their own
    // detail text.
    m_titleLabel->setText(signIn ? "连续" + std::to_string(earned.conNum) + "天签到" : earned.detail);
    m_timeLabel->setText(credit_record_style::timeText(earned.ctime));
    // The plus sign is put in front unconditionally: a score of 5 reads "+5".
    m_scoreLabel->setText("+" + std::to_string(earned.score));
}
