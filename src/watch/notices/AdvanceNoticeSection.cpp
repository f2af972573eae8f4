/*
 * Draws one slot header and turns taps on its three areas into delegate calls. initWithFrame lays
 * out the fixed views once; setNoticeModel then fills them from the slot, taking the alarm state
 * from the notification manager and the colours and right end from the slot's status. The model is
 * shared, not copied, so the status that setCountDown changes at zero is seen by every other
 * holder of it. Taps and ticks do nothing until a slot is set.
 */
#include "AdvanceNoticeSection.h"

#include "NoticeLook.h"

#include "app/AppScreen.h"
#include "net/state/StatUtils.h"
#include "store/NoticeModel.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

#include <algorithm>

using namespace kit::ui;
using namespace notice_look;

namespace {

// The box and the strip behind it start this far below the header's top, so both are 7 points
// lower than the header is tall.
constexpr double SectionBoxTop = 7;
constexpr double AnnounceTitleWidth = 155;
constexpr double TimeWidth = 60;
constexpr double CountAreaWidth = 70;
constexpr double MinTitleHeight = 36;
constexpr const char* CountFont = "Futura-Medium";

// Measures with the same width and font size that the title label gets, so that the row height and
// the label's frame come from one number.
double announceTitleHeight(const std::string& title) {
    return Utils::sizeWithString(title, {AnnounceTitleWidth, 300}, Font::system(15)).height;
}

// Makes an invisible button that calls one member function of the header. The header owns the
// button through its views, so the callback holds it weakly; a strong pointer would make a cycle
// that keeps both alive.
std::shared_ptr<Button> tapArea(const Rect& frame, std::weak_ptr<AdvanceNoticeSection> weak,
                                void (AdvanceNoticeSection::*action)()) {
    auto area = Button::make(ButtonType::Custom, frame);
    area->setBackgroundColor(Color::clear());
    area->addTarget(ControlEvent::TouchUpInside, [weak, action](Control&) {
        if (auto header = weak.lock()) {
            ((*header).*action)();
        }
    });
    return area;
}

} // namespace

// build() hands out weak references to the header, so it runs only after make_shared has given the
// object an owner, not from the constructor.
std::shared_ptr<AdvanceNoticeSection> AdvanceNoticeSection::initWithFrame(const Rect& frame) {
    auto header = std::make_shared<AdvanceNoticeSection>(frame);
    header->build();
    return header;
}

AdvanceNoticeSection::AdvanceNoticeSection(const Rect& frame) : View(frame) {}

double AdvanceNoticeSection::heightForNotice(const NoticeModel& notice) {
    // The 35 points are the 7 above the box, the 13 above the title inside it and 15 below. A
    // title 36 high gives exactly MinHeight, 71; one 54 high gives 89.
    return std::max(MinHeight, announceTitleHeight(notice.nAnnounceTitle) + 35);
}

void AdvanceNoticeSection::build() {
    double width = bounds().width();
    double boxHeight = bounds().height() - SectionBoxTop;
    // Added before the content box, the orange strip lies underneath it and shows through once
    // applyStatus clears the box's background for the current slot.
    m_rightView = std::make_shared<View>(Rect{0, SectionBoxTop, app_screen::width() + 20, boxHeight});
    m_rightView->setBackgroundColor(Color::fromRGB(254, 186, 1));
    if (ImagePtr picture = bundlePicture("notice_new.png")) {
        auto mark = std::make_shared<ImageView>(picture);
        mark->setFrame({app_screen::width() - picture->size().width, 0, picture->size().width, picture->size().height});
        m_rightView->addSubview(mark);
    }
    addSubview(m_rightView);

    m_contentView = std::make_shared<View>(Rect{5, SectionBoxTop, width - 10, boxHeight});
    m_contentView->setBorderColor(Color::fromRGB(140, 203, 235));
    m_contentView->setBorderWidth(0.5);
    m_contentView->setCornerRadius(3);
    m_contentView->setClipsToBounds(true);
    addSubview(m_contentView);
    buildTimeArea(boxHeight);

    m_announceLabel = std::make_shared<Label>(Rect{72, 13, AnnounceTitleWidth, MinTitleHeight});
    m_announceLabel->setFont(Font::system(15));
    m_announceLabel->setNumberOfLines(0);
    m_announceLabel->setBackgroundColor(Color::clear());
    m_contentView->addSubview(m_announceLabel);
    // This area runs beyond the box's right edge and under the count area, which is added later
    // and so lies on top where they meet. On a screen 320 wide it spans 68 to 328, the count area
    // 250 to 320.
    m_shopControl = tapArea({68, 18, app_screen::width() - 60, 20}, weakSelf<AdvanceNoticeSection>(),
                            &AdvanceNoticeSection::sectionTapAction);
    m_contentView->addSubview(m_shopControl);
    buildRightEnd(width - 10, boxHeight);
}

void AdvanceNoticeSection::buildTimeArea(double boxHeight) {
    m_timeView = std::make_shared<View>(Rect{0, 0, TimeWidth, boxHeight});
    m_timeView->setBackgroundColor(Color::fromRGB(205, 242, 246));
    std::weak_ptr<AdvanceNoticeSection> weak = weakSelf<AdvanceNoticeSection>();
    // The recognizer belongs to a view the header owns, so it too holds the header weakly.
    m_timeView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto header = weak.lock()) {
            header->remindTapAction();
        }
    }));
    m_contentView->addSubview(m_timeView);
}

void AdvanceNoticeSection::buildRightEnd(double boxWidth, double boxHeight) {
    m_timeDownLabel = std::make_shared<Label>(Rect{boxWidth - 61, 0, 59, boxHeight});
    m_timeDownLabel->setFont(Font::system(13));
    m_timeDownLabel->setBackgroundColor(Color::clear());
    m_contentView->addSubview(m_timeDownLabel);

    // The origin is provisional: applyStatus centres the mark beside the title when a later slot
    // is shown.
    m_label = std::make_shared<Label>(Rect{0, 0, 100, 33});
    m_label->setFont(Font::system(13));
    m_label->setTextColor(grey(172));
    m_label->setNumberOfLines(2);
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setText(LaterMark);
    m_label->setBackgroundColor(Color::clear());
    m_contentView->addSubview(m_label);

    m_verLine = std::make_shared<View>(Rect{boxWidth - 60, 10, 0.5, bounds().height() - 27});
    m_contentView->addSubview(m_verLine);

    m_countControl = tapArea({app_screen::width() - CountAreaWidth, 0, CountAreaWidth, boxHeight},
                             weakSelf<AdvanceNoticeSection>(), &AdvanceNoticeSection::showFeedList);
    m_contentView->addSubview(m_countControl);
}

// Fills the header in an order that matters: the title frame comes before applyStatus, which
// places the later mark by it. A null slot is stored and the old drawing stays, but taps and ticks
// then find no slot and return.
void AdvanceNoticeSection::setNoticeModel(const std::shared_ptr<NoticeModel>& notice) {
    m_noticeModel = notice;
    if (!notice) {
        return;
    }
    double title = std::max(MinTitleHeight, announceTitleHeight(notice->nAnnounceTitle));
    m_announceLabel->setFrame({72, 13, AnnounceTitleWidth, title});
    m_announceLabel->setText(notice->nAnnounceTitle);
    // The tap area grows with the title, so a title of several lines can be tapped over its whole
    // height.
    m_shopControl->setFrame({68, 18, app_screen::width() - 60, title + 40});
    showAlarm(MMLocalNotificationManager::existLocalNotificationWithHour(notice->hour));
    applyStatus();
}

// Replaces the alarm picture and the time label with new ones. The pictures differ in size, and
// the label is placed from the picture's lower edge. It reads the status from m_noticeModel, so
// the slot has to be stored first.
void AdvanceNoticeSection::showAlarm(bool on) {
    m_alarmOn = on;
    if (m_alarmImage) {
        m_alarmImage->removeFromSuperview();
    }
    if (m_timeLable) {
        m_timeLable->removeFromSuperview();
    }
    bool current = m_noticeModel && m_noticeModel->timeStatus == Current;
    double h = bounds().height();
    const char* name =
        current ? (on ? "right_alarm_h.png" : "right_alarm.png") : (on ? "alarm_set.png" : "alarm_unset.png");
    m_alarmImage = std::make_shared<ImageView>(bundlePicture(name));
    // In a header 71 high the picture's centre is at 20.5 for the current slot and at 23.5 for the
    // others.
    m_alarmImage->setCenter({TimeWidth / 2, h / 2 - (current ? 15 : 12)});
    m_timeView->addSubview(m_alarmImage);

    m_timeLable = std::make_shared<Label>(Rect{0, m_alarmImage->frame().maxY() + 2, TimeWidth, 20});
    m_timeLable->setTextAlignment(TextAlignment::Center);
    m_timeLable->setBackgroundColor(Color::clear());
    m_timeLable->setText(m_noticeModel ? m_noticeModel->nAnnounceTime : std::string());
    m_timeLable->setTextColor(current ? (on ? alarmRed() : Color::white()) : Color::fromRGB(0, 178, 255));
    m_timeView->addSubview(m_timeLable);
}

// Needs a slot in m_noticeModel, which it dereferences unchecked; setNoticeModel returns early on
// null for that reason. Both sides of each look are set, so nothing of a previously shown status
// remains.
void AdvanceNoticeSection::applyStatus() {
    const NoticeModel& notice = *m_noticeModel;
    bool current = notice.timeStatus == Current;
    double boxWidth = m_contentView->bounds().width();

    m_announceLabel->setFont(current ? Font::boldSystem(15) : Font::system(15));
    m_announceLabel->setTextColor(current ? Color::white() : grey(74));
    m_rightView->setHidden(!current);
    m_contentView->setBorderWidth(current ? 0 : 0.5);
    m_contentView->setBackgroundColor(current ? Color::clear() : Color::white());
    m_timeView->setBackgroundColor(current ? Color::clear() : Color::fromRGB(205, 242, 246));
    setBackgroundColor(current ? pageGrey() : Color::clear());

    // The starting state for the switch: the branches below change only what differs, and
    // setCountDown may have left the label hidden.
    m_timeDownLabel->setHidden(false);
    m_timeDownLabel->setTextAlignment(TextAlignment::Left);
    m_label->setHidden(true);
    switch (notice.timeStatus) {
    case Past:
    case Current:
        m_timeDownLabel->setText(std::to_string(notice.count));
        m_timeDownLabel->setFont(Font::named(CountFont, current ? 24 : 23));
        m_timeDownLabel->setTextColor(current ? Color::white() : countBlue());
        m_verLine->setHidden(false);
        m_verLine->setBackgroundColor(current ? Color::white() : countBlue());
        fitCountLabel(6);
        break;
    case Next:
        // When no countdown text can be made the label is empty; fitCountLabel still gives it its
        // least width.
        m_timeDownLabel->setText(Utils::cutDownStringWithEndTimeInterval(notice.stamp).value_or(""));
        m_timeDownLabel->setFont(Font::named(CountFont, 14));
        m_timeDownLabel->setTextColor(alarmRed());
        m_timeDownLabel->setTextAlignment(TextAlignment::Right);
        m_verLine->setHidden(true);
        fitCountLabel(10);
        break;
    // Any status other than past, current or next shows the two-line mark in place of a number,
    // level with the middle of the title: for a title 36 high that is 13 + 18 = 31.
    default:
        m_timeDownLabel->setHidden(true);
        m_verLine->setHidden(true);
        m_label->setHidden(false);
        Rect title = m_announceLabel->frame();
        m_label->setCenter({boxWidth - 35, title.origin.y + title.size.height / 2});
        break;
    }
}

// Measures the label's present text in its present font, so both must be set before the call. With
// a box 310 wide, a text 30 wide and a gap of 6, the least width 55 applies: the label starts at
// 249, is 59 wide and ends 2 points before the box's edge.
void AdvanceNoticeSection::fitCountLabel(double rightGap) {
    double boxWidth = m_contentView->bounds().width();
    double textWidth = Utils::sizeWithString(m_timeDownLabel->text(), {1000, 100}, m_timeDownLabel->font()).width;
    double w = std::max(55.0, textWidth);
    Rect frame = m_timeDownLabel->frame();
    m_timeDownLabel->setFrame({boxWidth - w - rightGap, frame.origin.y, w + 4, frame.size.height});
}

void AdvanceNoticeSection::setCountDown() {
    if (!m_noticeModel || m_noticeModel->timeStatus != Next) {
        return;
    }
    // Counted from the clock on each call rather than decremented, so a late or skipped tick does
    // not make the countdown drift.
    double left = m_noticeModel->stamp - kit::AppContext::current().now();
    if (left > 0) {
        m_timeDownLabel->setText(Utils::timeDownStringFronTimeInterval(left));
        fitCountLabel(10);
        return;
    }
    // Changing the status before the call ends the countdown for good: the next tick fails the
    // test at the top, so the screen is asked to reload once, not every second. The label stays
    // hidden until a slot is drawn again.
    m_noticeModel->timeStatus = Past;
    m_timeDownLabel->setHidden(true);
    if (auto delegate = m_delegate.lock()) {
        delegate->reRequestNoticeWithNearestNotice(m_noticeModel);
    }
}

void AdvanceNoticeSection::sectionTapAction() {
    if (auto delegate = m_delegate.lock(); delegate && m_noticeModel) {
        delegate->openOrCloseSectionWithNotice(m_noticeModel, m_sectionIndex);
    }
}

// Switches the alarm of the slot's hour and then reads it back, so a refused addition leaves both
// the delegate and the picture showing it as off.
void AdvanceNoticeSection::remindTapAction() {
    if (!m_noticeModel) {
        return;
    }
    int64_t hour = m_noticeModel->hour;
    if (MMLocalNotificationManager::existLocalNotificationWithHour(hour)) {
        MMLocalNotificationManager::removeLocalNotificationWithHour(hour);
    } else {
        MMLocalNotificationManager::addLocalNotificationWithNotice(m_noticeModel);
    }
    // The manager decides: the picture shows what it keeps, not what was asked.
    bool on = MMLocalNotificationManager::existLocalNotificationWithHour(hour);
    if (auto delegate = m_delegate.lock()) {
        delegate->addLocationNotificationStatus(on, m_noticeModel);
    }
    showAlarm(on);
    StatUtils::defStatUtils()->cachePosStatWithPosID("P00", "C00");
}

void AdvanceNoticeSection::showFeedList() {
    // The count area is never hidden, whatever the status, so a slot without goods has to be
    // turned away here.
    if (!m_noticeModel || m_noticeModel->count < 1) {
        return;
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->feedListOfNotice(m_noticeModel);
    }
}
