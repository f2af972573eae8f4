/*
 * Shows the time to the sale's start and a button whose look follows the reminder's state.
 * countDown changes only the two labels, while refreshNotifiState changes only the background and
 * the button, so each needs its own call. A tap runs tipSetAction, which toggles the reminder and
 * then has the strip read its state again.
 */
#include "DetailTimeSet.h"

#include "goods/ComingSaleClock.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

using namespace kit::ui;

// Strips must be made here: the constructor alone leaves the labels null, and countDown writes to
// them unchecked.
std::shared_ptr<DetailTimeSet> DetailTimeSet::initWithFrame(const Rect& frame) {
    auto strip = std::make_shared<DetailTimeSet>(frame);
    strip->build();
    return strip;
}

DetailTimeSet::DetailTimeSet(const Rect& frame) : ReminderStrip(frame) {}

void DetailTimeSet::build() {
    double width = bounds().width();
    double height = bounds().height();
    // Added first so it lies behind the labels. At the strip's height of 35 it ends at 34.5, half
    // a point above the bottom edge.
    m_imgBg = std::make_shared<ImageView>(Rect{0, 0, width, height - 0.5});
    addSubview(m_imgBg);

    m_lbTitle = std::make_shared<Label>(Rect{10, 13, 100, 20});
    m_lbTitle->setFont(Font::system(14));
    m_lbTitle->setTextColor(Color::fromRGB(123, 123, 123));
    m_lbTitle->setText(CountdownTitle);
    addSubview(m_lbTitle);

    m_lbTime = std::make_shared<Label>(Rect{110, 15, 100, 16});
    m_lbTime->setBackgroundColor(Color::clear());
    m_lbTime->setFont(Font::system(15));
    m_lbTime->setAdjustsFontSizeToFitWidth(true);
    m_lbTime->setTextColor(Color::fromRGB(46, 188, 50));
    addSubview(m_lbTime);

    addButton({width - 100, 1, 100, 34}, 16);
}

void DetailTimeSet::countDown() {
    if (!m_goods) {
        return;
    }
    // Exactly zero counts as started, so the title changes in that same call.
    double start = secondsUntil(m_goods->publish_time);
    if (start > 0) {
        m_lbTime->setText(Utils::timeDownStringFronTimeInterval(start));
        return;
    }
    m_lbTitle->setText(RunningTitle);
    m_lbTime->setText(Utils::timeDownStringFronTimeInterval(secondsUntil(m_goods->goods_endtime)));
}

void DetailTimeSet::refreshNotifiState() {
    if (!m_goods) {
        return;
    }
    // Nearness to the start is tested before the reminder itself, so a set reminder also shows the
    // starting-soon button. With the five-minute lead, 300 seconds left already does so and 301
    // does not. Each branch sets picture, title and colour, because the button keeps whatever the
    // last state gave it.
    if (secondsUntil(m_goods->publish_time) <= ComingSaleClock::ReminderLead) {
        m_imgBg->setImage(bundlePicture(ReminderUnsetBackground));
        m_btnSet->setImage(nullptr);
        m_btnSet->setTitle(StartsSoonButton);
        m_btnSet->setTitleColor(Color::white());
    } else if (ComingSaleClock::hasReminder(m_goods)) {
        m_imgBg->setImage(bundlePicture(ReminderSetBackground));
        m_btnSet->setImage(bundlePicture(ComingSaleClock::ReminderSetPicture));
        m_btnSet->setTitle(CancelButton);
        m_btnSet->setTitleColor(Color::fromRGB(157, 157, 157));
    } else {
        m_imgBg->setImage(bundlePicture(ReminderUnsetBackground));
        m_btnSet->setImage(bundlePicture(ComingSaleClock::ReminderUnsetPicture));
        m_btnSet->setTitle(RemindButton);
        m_btnSet->setTitleColor(Color::white());
    }
}

void DetailTimeSet::tipSetAction() {
    if (!m_goods) {
        return;
    }
    auto toggled = ComingSaleClock::toggleReminder(m_goods);
    // Nothing is cancelled yet at this point, so the strip keeps its look while the question is
    // open. A failed cancel also leaves it as it was.
    if (toggled == ComingSaleClock::Toggle::AskToCancel) {
        askToCancel("exc_not.png");
    } else if (toggled != ComingSaleClock::Toggle::CancelledNearStart &&
               toggled != ComingSaleClock::Toggle::CancelFailed) {
        // A quick cancel comes under five minutes before the sale, which the strip already says.
        refreshNotifiState();
    }
}
