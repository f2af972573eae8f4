/*
 * Builds the row's views once and then binds them to one goods item after another as the table
 * reuses the row. setGoods places the views from the top down and ends with setCountDown, which
 * the list's timer calls again for visible rows. Both share m_actEnd, so the start of the sale is
 * handled once per binding. A tap on the clock button goes through tipSetAction, either straight
 * to a cancel or to a question whose answer arrives in mmAlertView and ends in the list's delete
 * block.
 */
#include "AlertTableViewCell.h"

#include "app/AppColors.h"
#include "app/AppScreen.h"
#include "goods/ComingSaleClock.h"
#include "goods/GoodsMoneyText.h"
#include "goods/MMDateManager.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

// Caps the measured title so the views below it stay inside the row. At 60 the price starts at 10
// + 60 + 5 = 75 and the time label at 75 + 17 + 8 = 100, which ends at 120 of the row's 140.
constexpr double GoodsTitleMaxHeight = 60;
// Two lines of the title in its font; a longer title makes the taller row.
constexpr double TwoLines = 36;

// Shared by the measuring and the name label; a change of font also needs a new TwoLines.
const Font& titleFont() {
    static const Font font = Font::system(15);
    return font;
}

} // namespace

double AlertTableViewCell::titleHeight(const std::string& title) {
    return Utils::sizeWithString(title, {app_screen::width() - 140, GoodsTitleMaxHeight}, titleFont()).height;
}

// Static, so the list can size a row without building it. A measured height of exactly 36 still
// gives 125.
double AlertTableViewCell::heightForTitle(const std::string& title) {
    return titleHeight(title) <= TwoLines ? 125 : 140;
}

AlertTableViewCell::AlertTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

// A load may still be running when the row goes, and its picture is no longer wanted. Both loads
// are null in a row that never got goods.
AlertTableViewCell::~AlertTableViewCell() {
    for (const auto& load : {m_pictureLoad, m_logoLoad}) {
        if (load) {
            load->cancel();
        }
    }
}

// Rows must be made here: the constructor alone leaves the views null, and setGoods uses them
// unchecked.
std::shared_ptr<AlertTableViewCell> AlertTableViewCell::initWithReuseIdentifier(const std::string& identifier) {
    auto cell = std::make_shared<AlertTableViewCell>(TableViewCellStyle::Subtitle, identifier);
    cell->initUI();
    return cell;
}

void AlertTableViewCell::initUI() {
    setBorderWidth(0.25);
    setBorderColor(Color::fromRGB(228, 228, 228));
    setClipsToBounds(true);

    m_gImageView = std::make_shared<ImageView>();
    m_gImageView->setContentMode(ContentMode::ScaleAspectFit);
    m_gImageView->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_gImageView);
    m_shopImgView = std::make_shared<ImageView>();
    contentView()->addSubview(m_shopImgView);

    m_gNameLabel = std::make_shared<Label>();
    m_gNameLabel->setFont(titleFont());
    m_gNameLabel->setTextColor(Color::fromRGB(69, 69, 69));
    m_gNameLabel->setBackgroundColor(Color::clear());
    m_gNameLabel->setNumberOfLines(3);
    m_gNameLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    contentView()->addSubview(m_gNameLabel);

    m_gTimeLabel = std::make_shared<Label>();
    m_gTimeLabel->setTextAlignment(TextAlignment::Center);
    m_gTimeLabel->setBackgroundColor(Color::fromRGB(240, 241, 242));
    m_gTimeLabel->setFont(Font::system(13));
    m_gTimeLabel->setTextColor(app_colors::countdownGreen());
    m_gTimeLabel->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(m_gTimeLabel);

    m_priceLabel = std::make_shared<Label>();
    m_priceLabel->setBackgroundColor(Color::fromRGB(228, 44, 49));
    m_priceLabel->setTextColor(Color::white());
    m_priceLabel->setFont(Font::system(15));
    m_priceLabel->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(m_priceLabel);

    m_marketLabel = std::make_shared<MMStrikeThroughLabel>();
    m_marketLabel->setTextColor(Color::fromRGB(123, 123, 123));
    m_marketLabel->setFont(Font::system(13));
    contentView()->addSubview(m_marketLabel);

    m_timeBtn = Button::make(ButtonType::Custom);
    m_timeBtn->titleLabel()->setFont(Font::system(16));
    // The button belongs to the cell, so its action never outlives it.
    m_timeBtn->addTarget(ControlEvent::TouchUpInside, [this](Control&) { tipSetAction(); });
    contentView()->addSubview(m_timeBtn);
}

// Null goods replace only the pointer: the old texts and pictures stay, and the countdown and
// button then do nothing. The order below matters, since each frame is computed from the one above
// it: name, prices, time label, clock button.
void AlertTableViewCell::setGoods(std::shared_ptr<GoodsModel> goods) {
    m_goods = std::move(goods);
    if (!m_goods) {
        return;
    }
    double width = app_screen::width();
    m_gImageView->setFrame({10, 10, PictureSide, PictureSide});
    // A reused row may still be loading its former goods picture, which could otherwise land on
    // the new item.
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(m_gImageView, m_goods->goods_image,
                                                          bundlePicture("goods_cell_place.png"));
    m_shopImgView->setFrame({TextLeft, 12, 15, 15});
    if (m_logoLoad) {
        m_logoLoad->cancel();
    }
    m_logoLoad = UIImageView_WebCache::setImageWithURL(
        m_shopImgView, m_goods->shopModel ? m_goods->shopModel->tinyLogo : std::string(), nullptr);

    m_gNameLabel->setFrame({TextLeft, 10, width - 140, titleHeight(m_goods->title)});
    // The blanks leave room for the shop logo on the first line.
    m_gNameLabel->setText("     " + m_goods->title);
    layoutPrices();

    m_gTimeLabel->setFrame({TextLeft, m_priceLabel->frame().maxY() + 8, 140, 20});
    if (double(m_goods->goods_endtime) > kit::AppContext::current().now()) {
        m_gTimeLabel->setTextColor(app_colors::countdownGreen());
    } else {
        m_gTimeLabel->setTextColor(Color::fromRGB(166, 166, 166));
        m_gTimeLabel->setText(MMDateManager::dateManager()->endTimeStringWithGoods(*m_goods));
    }
    // Undoes the 0.6 that setCountDown leaves on a row whose sale has started.
    m_gImageView->setAlpha(1);
    // A reused row starts again for its new goods item.
    m_actEnd = false;
    // Must follow the reset of m_actEnd: with the flag left from the former goods, a sale already
    // under way would not dim the row or drop its reminder.
    setCountDown();

    m_timeBtn->setImage(bundlePicture(ComingSaleClock::ReminderSetPicture));
    m_timeBtn->setFrame({width - 35, m_gTimeLabel->frame().y() - 5, 30, 30});
}

// Reads the name label's frame, so that must be set first. With a title 36 high the prices start
// at 10 + 36 + 5 = 51, and setGoods then puts the time label at 51 + 17 + 8 = 76.
void AlertTableViewCell::layoutPrices() {
    m_priceLabel->setText(GoodsMoneyText::text(m_goods->price));
    double priceWidth = Utils::sizeWithString(m_priceLabel->text(), {}, m_priceLabel->font()).width;
    m_priceLabel->setFrame({TextLeft, m_gNameLabel->frame().maxY() + 5, priceWidth + 5, 17});
    bool market = m_goods->marketPrice > 0;
    // Set in both cases, because a reused row keeps the hidden state of its former goods.
    m_marketLabel->setHidden(!market);
    if (market) {
        m_marketLabel->setText(GoodsMoneyText::text(m_goods->marketPrice));
        double marketWidth = Utils::sizeWithString(m_marketLabel->text(), {}, m_marketLabel->font()).width;
        m_marketLabel->setFrame({m_priceLabel->frame().maxX() + 5, m_priceLabel->frame().y(), marketWidth, 20});
        m_marketLabel->setStrikeThroughEnabled(true);
    }
}

// Zero or less means the sale has started. Callers must have checked m_goods.
double AlertTableViewCell::secondsToStart() const {
    return double(m_goods->publish_time) - kit::AppContext::current().now();
}

void AlertTableViewCell::setCountDown() {
    if (!m_goods) {
        return;
    }
    double start = secondsToStart();
    if (start > 0) {
        std::string text = CountdownPrefix;
        text += " ";
        text += Utils::timeDownStringFronTimeInterval(start);
        m_gTimeLabel->setText(text);
        return;
    }
    // Ticks go on after the start, so the flag limits the dimming and the removal to the first of
    // them. Binding the row again clears the flag and repeats both.
    if (m_actEnd) {
        return;
    }
    m_gImageView->setAlpha(0.6);
    m_actEnd = true;
    ComingSaleClock::removeReminder(m_goods);
    m_gTimeLabel->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*m_goods));
}

void AlertTableViewCell::tipSetAction() {
    if (!m_goods) {
        return;
    }
    // With the five-minute lead, 299 seconds left cancels at once and 300 still asks. The quick
    // way does not run the delete block, so it does not reload the list.
    if (secondsToStart() < ComingSaleClock::ReminderLead) {
        ComingSaleClock::cancelNearStart(m_goods);
        return;
    }
    auto alert = ComingSaleClock::cancelQuestion(CancelQuestionPicture);
    alert->setDelegate(sharedSelf<AlertTableViewCell>());
    alert->show();
}

void AlertTableViewCell::mmAlertView(MMCustomAlertView& alert, int64_t) {
    if (alert.aTag() != ComingSaleClock::CancelQuestionTag || !m_goods) {
        return;
    }
    // The row goes even when no scheduled notification was left to cancel; one the store keeps stays
    // listed, as it stays set. A row kept without a goods id has no notification the manager would
    // cancel, yet the list still lets it go.
    if (m_goods->feed_id == 0) {
        if (!MMDBManager::sharedManager()->deleteNoticeOfGoods(m_goods)) {
            Utils::showCusRe(ComingSaleClock::CancelFailedToast);
            return;
        }
    } else if (!ComingSaleClock::cancelReminder(m_goods)) {
        return;
    }
    // Reached only after the cancel went through, as the list reads the store again and would
    // otherwise bring the row back. Keep this last: the reload may bind this cell to other goods.
    if (m_deleteBlock) {
        m_deleteBlock(m_goods);
    }
}
