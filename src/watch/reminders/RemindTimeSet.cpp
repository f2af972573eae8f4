/*
 * Shows a goods item's sale countdown on the left half of a background picture and a button on the
 * right half, and changes both as the sale approaches, runs and ends. Each call of countDown
 * derives the phase from the goods' two times; before the start it hands over to
 * refreshNotifiState, which picks the button's look from the time left and the stored reminder. A
 * tap goes through tipSetAction to ComingSaleClock, while a server's consent reaches
 * requestDidFinishLoading, which schedules the reminder itself. The labels and pictures these
 * methods touch are made in build, so it has to run first.
 */
#include "RemindTimeSet.h"

#include "MMLocalNotificationManager.h"

#include "app/AppColors.h"
#include "goods/ComingSaleClock.h"
#include "net/MMReplyEnvelope.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

using namespace kit::ui;

// The background picture is loaded first because its size becomes the strip's; if it can't be
// loaded, the strip has no width or height.
std::shared_ptr<RemindTimeSet> RemindTimeSet::initWithPoint(Point point) {
    ImagePtr background = bundlePicture(ReminderSetBackground);
    Size size = background ? background->size() : Size{};
    auto strip = std::make_shared<RemindTimeSet>(Rect{point.x, point.y, size.width, size.height});
    strip->build();
    return strip;
}

RemindTimeSet::RemindTimeSet(const Rect& frame) : ReminderStrip(frame) {}

void RemindTimeSet::build() {
    setClipsToBounds(true);
    setBackgroundColor(Color::clear());
    double width = bounds().width();
    m_imgBg = std::make_shared<ImageView>(bounds());
    m_imgBg->setImage(bundlePicture(ReminderSetBackground));
    addSubview(m_imgBg);

    m_lbTitle = std::make_shared<Label>(Rect{0, 1, width / 2, 14});
    m_lbTitle->setTextAlignment(TextAlignment::Center);
    m_lbTitle->setTextColor(Color::fromRGB(123, 123, 123));
    m_lbTitle->setFont(Font::system(11));
    m_lbTitle->setText(CountdownTitle);
    addSubview(m_lbTitle);

    m_lbTime = std::make_shared<Label>(Rect{0, 15, width / 2, 15});
    m_lbTime->setTextAlignment(TextAlignment::Center);
    m_lbTime->setAdjustsFontSizeToFitWidth(true);
    m_lbTime->setTextColor(app_colors::countdownGreen());
    m_lbTime->setFont(Font::system(12));
    addSubview(m_lbTime);

    addButton({width / 2, 1, width / 2, 30}, 12);
    m_btnSet->titleLabel()->setTextAlignment(TextAlignment::Center);
    m_btnSet->titleLabel()->setAdjustsFontSizeToFitWidth(true);

    // The closure holds a bare pointer to the strip, so the registration must not outlive it; the
    // token is kept as a member for that reason. A notification without a bool changes nothing.
    m_nightModeObserver = kit::AppContext::current().notifications().addObserver(
        "nightMode", [this](const kit::Notification& notification) {
            if (const bool* night = notification.objectAs<bool>()) {
                changeNightMode(*night);
            }
        });
    // The notification reports only later changes, so a strip built during night mode has to ask
    // for the current state. It does so last, when the other views are in place for the overlay to
    // cover.
    if (Utils::getNightModeStatus()) {
        changeNightMode(true);
    }
}

// The start is tested before the end. With 60 seconds to the start the strip counts those down;
// once the start has passed and 500 seconds remain to the end, it counts these; with neither left
// it shows the ended title and an empty time.
void RemindTimeSet::countDown() {
    if (!m_goods) {
        return;
    }
    double start = secondsUntil(m_goods->publish_time);
    double end = secondsUntil(m_goods->goods_endtime);
    if (start > 0) {
        m_lbTitle->setText(CountdownTitle);
        // Reading the reminder again on every tick picks up one set or cancelled on another
        // screen, and switches the button when the last minutes before the sale begin.
        refreshNotifiState();
        m_lbTime->setText(Utils::timeDownStringFronTimeInterval(start));
    } else if (end > 0) {
        m_imgBg->setImage(bundlePicture(RunningBackground));
        m_lbTitle->setText(RunningTitle);
        m_btnSet->setTitle(SpikeButton);
        m_btnSet->setImage(nullptr);
        m_lbTime->setTextColor(Color::fromRGB(228, 44, 49));
        m_lbTime->setText(Utils::timeDownStringFronTimeInterval(end));
    } else {
        m_lbTitle->setText(EndedTitle);
        m_lbTime->setText({});
    }
}

void RemindTimeSet::refreshNotifiState() {
    if (!m_goods) {
        return;
    }
    double start = secondsUntil(m_goods->publish_time);
    // Tested before the stored reminder, so the starting-soon look wins even when a reminder is
    // set. With a lead of 300 seconds, 300 left shows it, while 301 still shows the reminder's
    // state.
    if (start > 0 && start <= ComingSaleClock::ReminderLead) {
        m_imgBg->setImage(bundlePicture(ReminderUnsetBackground));
        m_btnSet->setImage(nullptr);
        m_btnSet->setTitle(StartsSoonButton);
        m_btnSet->setTitleColor(Color::white());
    } else if (ComingSaleClock::hasReminder(m_goods)) {
        m_imgBg->setImage(bundlePicture(ReminderSetBackground));
        m_btnSet->setImage(bundlePicture(ComingSaleClock::ReminderSetPicture));
        m_btnSet->setTitle(CancelButton);
        m_btnSet->setTitleColor(app_colors::countdownGreen());
    } else {
        m_imgBg->setImage(bundlePicture(ReminderUnsetBackground));
        m_btnSet->setImage(bundlePicture(ComingSaleClock::ReminderUnsetPicture));
        m_btnSet->setTitle(RemindButton);
        m_btnSet->setTitleColor(Color::white());
    }
    // Puts the countdown colour back, since countDown turns the time red for a running sale.
    m_lbTime->setTextColor(app_colors::countdownGreen());
}

void RemindTimeSet::tipSetAction() {
    if (!m_goods) {
        return;
    }
    // The callback passes the wish to go to the sale on to the owner, and does nothing if the
    // owner is gone.
    auto toggled = ComingSaleClock::toggleReminder(m_goods, [this] {
        if (auto owner = m_delegate.lock()) {
            owner->toSpike();
        }
    });
    if (toggled == ComingSaleClock::Toggle::AskToCancel) {
        askToCancel("exc_not.png");
    } else if (toggled == ComingSaleClock::Toggle::Set || toggled == ComingSaleClock::Toggle::SetFailed) {
        // The other answers leave the strip as it is until the owner's next tick.
        refreshNotifiState();
    }
}

// A refusal is handled first and always gives a toast: error 1635 the one about missing credits,
// any other number the general one. Other failures end silently at the next check.
void RemindTimeSet::requestDidFinishLoading(const MMReplyEnvelope& reply) {
    if (reply.outcome == MMReplyOutcome::ServerError) {
        Utils::showCusRe(reply.errorNumber == NoCreditsErrno ? NoCreditsToast : ComingSaleClock::SetFailedToast);
        return;
    }
    if (!reply.succeeded() || !m_goods) {
        return;
    }
    if (MMLocalNotificationManager::addNotifiOfGoods(m_goods)) {
        Utils::showCusRe(ComingSaleClock::SetToast);
        refreshNotifiState();
    }
}

// The overlay is made on the first switch to night and afterwards only hidden and shown again;
// switching to day before that has nothing to hide.
void RemindTimeSet::changeNightMode(bool night) {
    if (!night) {
        if (m_backImage) {
            m_backImage->setHidden(true);
        }
        return;
    }
    if (!m_backImage) {
        m_backImage = Utils::nightModeImageViewWithFrame(bounds());
    }
    addSubview(m_backImage);
    m_backImage->setHidden(false);
}
