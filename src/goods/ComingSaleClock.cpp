/*
 * Decides what a tap on a coming sale's clock does and keeps the button's picture in step. A tap
 * goes through tipSetAction to toggleReminder, which reads the reminder table and the time left,
 * acts and shows the toast. A cancel that needs a question ends there and is finished by answer
 * once the cell, as the alert's delegate, passes the alert back. The goods item is read from the
 * cell each time, so a reused cell needs no reset here, only a refreshNotifiState.
 */
#include "ComingSaleClock.h"

#include "GoodsCell.h"
#include "MMLocalNotificationManager.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMCustomAlertView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Text.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace {

// Negative once the moment has passed, which toggleReminder relies on to tell a started sale.
double secondsUntil(int64_t time) {
    return double(time) - kit::AppContext::current().now();
}

} // namespace

ComingSaleClock::ComingSaleClock(GoodsCell& cell) : m_cell(cell) {
    m_timeBtn = Button::make(ButtonType::Custom, {0, 0, Side, Side});
    // The button belongs to the cell, as this clock does, so its action never outlives it.
    m_timeBtn->addTarget(ControlEvent::TouchUpInside, [this](Control&) { tipSetAction(); });
    cell.contentView()->addSubview(m_timeBtn);
}

bool ComingSaleClock::hasReminder(const std::shared_ptr<GoodsModel>& goods) {
    return goods && MMDBManager::sharedManager()->existNoticeOfGoods(goods);
}

bool ComingSaleClock::cancelReminder(const std::shared_ptr<GoodsModel>& goods) {
    if (MMLocalNotificationManager::removeNotifiOfGoods(goods)) {
        return true;
    }
    Utils::showCusRe(CancelFailedToast);
    return false;
}

bool ComingSaleClock::cancelNearStart(const std::shared_ptr<GoodsModel>& goods) {
    if (!cancelReminder(goods)) {
        return false;
    }
    Utils::showCusRe(StartingToast);
    return true;
}

void ComingSaleClock::removeReminder(const std::shared_ptr<GoodsModel>& goods) {
    if (hasReminder(goods)) {
        MMLocalNotificationManager::removeNotifiOfStartedGoods(goods);
    }
}

bool ComingSaleClock::refreshNotifiState() {
    const auto& goods = m_cell.goodsModel();
    // Exactly 300 seconds left already hides the button; 301 still shows it.
    bool shown = goods && secondsUntil(goods->publish_time) > ReminderLead;
    m_timeBtn->setHidden(!shown);
    if (shown) {
        m_timeBtn->setImage(bundlePicture(hasReminder(goods) ? ReminderSetPicture : ReminderUnsetPicture));
    }
    return shown;
}

ComingSaleClock::Toggle ComingSaleClock::toggleReminder(const std::shared_ptr<GoodsModel>& goods,
                                                        const std::function<void()>& whileRunning) {
    // Read once, so each check below on the start judges the same moment.
    double start = secondsUntil(goods->publish_time);
    // An existing reminder is handled first, so the ended, started and set branches only meet
    // goods without one. With 300 seconds left the owner has to ask, with 299 the reminder is
    // cancelled at once.
    if (hasReminder(goods)) {
        if (start >= ReminderLead) {
            return Toggle::AskToCancel;
        }
        return cancelNearStart(goods) ? Toggle::CancelledNearStart : Toggle::CancelFailed;
    }
    if (start < 0) {
        if (secondsUntil(goods->goods_endtime) <= 0) {
            Utils::showCusRe(EndedToast);
            return Toggle::Ended;
        }
        if (whileRunning) {
            whileRunning();
        }
        Utils::showCusRe(StartedToast);
        return Toggle::Started;
    }
    // Without a reminder, 299 seconds left is too late to set one, while 300 still goes on to the
    // store.
    if (start < ReminderLead) {
        Utils::showCusRe(StartingToast);
        return Toggle::StartsSoon;
    }
    bool set = MMLocalNotificationManager::addNotifiOfGoods(goods);
    Utils::showCusRe(set ? SetToast : SetFailedToast);
    return set ? Toggle::Set : Toggle::SetFailed;
}

std::shared_ptr<MMCustomAlertView> ComingSaleClock::cancelQuestion(const std::string& picture) {
    auto alert = MMCustomAlertView::initWithTitle("", CancelQuestion, "确定", "", picture, {0, 0},
                                                  MMCustomAlertView::Cancel::Close);
    alert->setATag(CancelQuestionTag);
    alert->showCloseBtn();
    return alert;
}

void ComingSaleClock::tipSetAction() {
    // A copy of the pointer, so the item stays alive through the toggle even if the cell is given
    // other goods.
    const auto goods = m_cell.goodsModel();
    if (!goods) {
        return;
    }
    switch (toggleReminder(goods)) {
    case Toggle::AskToCancel: {
        auto alert = cancelQuestion("exc_not.png");
        alert->setDelegate(m_cell.sharedSelf<GoodsCell>());
        alert->show();
        break;
    }
    case Toggle::CancelledNearStart:
    case Toggle::CancelFailed:
        break;
    default:
        // Shows the new picture after a set, and hides the button if the lead time ran out since
        // it was drawn.
        refreshNotifiState();
    }
}

bool ComingSaleClock::answer(const MMCustomAlertView& alert) {
    // The cell may show other alerts with the same delegate; false lets it go on to handle them.
    if (alert.aTag() != CancelQuestionTag) {
        return false;
    }
    cancelReminder(m_cell.goodsModel());
    refreshNotifiState();
    return true;
}

void ComingSaleClock::showCountdown(Label& label, const std::string& prefix, double seconds) {
    std::string countdown = Utils::timeDownStringFronTimeInterval(seconds);
    AttributedString text(prefix + " " + countdown);
    size_t length = kit::utf16Length(countdown);
    // The range is counted back from the end in UTF-16 units: a countdown of 8 units in a text of
    // 12 starts at 4, whatever the prefix holds.
    text.setFont(Font::named("Futura-Medium", 15), text.length() - length, length);
    label.setAttributedText(std::move(text));
}
