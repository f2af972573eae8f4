/*
 * Carries what the reminder strips share: new goods run the subclass's countDown() and
 * refreshNotifiState(), and a cancel goes through an alert whose answer comes back to
 * mmAlertView().
 */
#include "ReminderStrip.h"

#include "goods/ComingSaleClock.h"

#include "kit/base/AppContext.h"

using namespace kit::ui;

ReminderStrip::ReminderStrip(const Rect& frame) : View(frame) {}

// A time 90 seconds ahead gives 90; one 90 seconds ago gives -90.
double ReminderStrip::secondsUntil(int64_t time) {
    return double(time) - kit::AppContext::current().now();
}

void ReminderStrip::setGoods(std::shared_ptr<GoodsModel> goods) {
    m_goods = std::move(goods);
    countDown();
    refreshNotifiState();
}

void ReminderStrip::addButton(const Rect& frame, double titleSize) {
    m_btnSet = Button::make(ButtonType::Custom, frame);
    m_btnSet->titleLabel()->setFont(Font::system(titleSize));
    // The button belongs to the strip, so its action never outlives it.
    m_btnSet->addTarget(ControlEvent::TouchUpInside, [this](Control&) { tipSetAction(); });
    addSubview(m_btnSet);
}

void ReminderStrip::askToCancel(const std::string& picture) {
    auto alert = ComingSaleClock::cancelQuestion(picture);
    alert->setDelegate(sharedSelf<ReminderStrip>());
    alert->show();
}

void ReminderStrip::mmAlertView(MMCustomAlertView& alert, int64_t) {
    // An alert with another tag is ignored, so its answer cannot cancel a reminder.
    if (alert.aTag() != ComingSaleClock::CancelQuestionTag) {
        return;
    }
    ComingSaleClock::cancelReminder(m_goods);
    refreshNotifiState();
}
