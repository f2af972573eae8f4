/*
 * Shows a credit record in a row whose views are all made once in the constructor; setCreditModel
 * then only refills and moves them, so a reused row costs no new views. The title is measured
 * first, because its height decides where the time goes.
 */
#include "CreditCell.h"

#include "BundlePicture.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/base/Dates.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <string>

using kit::ui::Color;
using kit::ui::Font;

namespace {

constexpr const char* EarnedIcon = "checkIn_head.png";
// Used both for the label and for measuring its text; if the two differed, the line count would be
// judged for the wrong width.
constexpr double DetailTitleWidth = 160;

} // namespace

CreditCell::CreditCell(std::string reuseIdentifier)
    : TableViewCell(kit::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    double width = kit::ui::Screen::current().applicationFrame().width();
    // Reaches 20 points past the row on both sides, from -20 to width + 20, and is added first so
    // that it lies behind the other parts.
    auto band = std::make_shared<kit::ui::View>(kit::ui::Rect{-20, 0, width + 40, Height});
    band->setBackgroundColor(Color::white());
    contentView()->addSubview(band);
    m_headImage = std::make_shared<kit::ui::ImageView>(kit::ui::Rect{25, 10, 40, 40});
    m_headImage->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_headImage->setBackgroundColor(Color::fromRGB(255, 0, 0));
    m_titleLabel = UILabel_Utils::defLabelWithFrame({85, 10, DetailTitleWidth, 20}, Font::system(16));
    m_titleLabel->setTextColor(Color::black());
    m_timeLabel = UILabel_Utils::defLabelWithFrame({90, 35, 160, 20}, Font::system(15));
    m_timeLabel->setTextColor(Color::fromRGB(149, 149, 149));
    m_scoreLabel = UILabel_Utils::defLabelWithFrame({250, 0, 60, Height}, Font::system(18));
    m_scoreLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    m_scoreLabel->setTextColor(Color::fromRGB(255, 160, 5));
    for (const auto& part :
         std::initializer_list<std::shared_ptr<kit::ui::View>>{m_headImage, m_titleLabel, m_timeLabel, m_scoreLabel}) {
        contentView()->addSubview(part);
    }
}

void CreditCell::setCreditModel(std::shared_ptr<CreditModel> record) {
    m_creditModel = std::move(record);
    // Null drops the record and returns before the labels and picture are touched.
    if (!m_creditModel) {
        return;
    }
    const CreditModel& credit = *m_creditModel;
    m_titleLabel->setText(credit.detail);
    // A title that needs more than two lines' room gets two lines; the time goes below it.
    double needed = Utils::sizeWithString(credit.detail, {DetailTitleWidth, 60}, Font::system(16)).height;
    kit::ui::Rect title = m_titleLabel->frame();
    // A measured height of 19 gives one line of 20, and 57 gives two lines in 40.
    title.size.height = needed > 40 ? 40 : 20;
    m_titleLabel->setFrame(title);
    m_timeLabel->setText(kit::formatDate(double(credit.ctime), "yyyy-MM-dd HH:mm:ss"));
    kit::ui::Rect time = m_timeLabel->frame();
    // A one-line title ends at 30, which puts the time at 35, where the constructor placed it; a
    // two-line title moves it to 55.
    time.origin.y = title.maxY() + 5;
    m_timeLabel->setFrame(time);
    if (credit.scoreForm == CreditModel::Income) {
        m_headImage->setImage(bundlePicture(EarnedIcon));
        // The sign comes from scoreForm, not from the number: a score of 30 reads "+30" here and
        // "-30" when spent.
        m_scoreLabel->setText("+" + std::to_string(credit.score));
    } else if (credit.scoreForm == CreditModel::Spending) {
        UIImageView_WebCache::setImageWithURL(m_headImage, credit.image, bundlePicture(EarnedIcon));
        m_scoreLabel->setText("-" + std::to_string(credit.score));
    }
}
