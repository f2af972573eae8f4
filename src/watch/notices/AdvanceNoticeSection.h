#pragma once
// The header of one advance-notice slot: the time area with the slot's alarm (a tap switches it),
// the title (a tap opens or closes the slot's shops) and at the right end the goods count of a
// begun slot (a tap opens the slot's goods), the countdown of the next slot or the "即将开始" mark
// of a later one. The current slot is highlighted on an orange strip.

#include "NoticeSectionDelegate.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>

class NoticeModel;

class AdvanceNoticeSection : public kit::ui::View {
public:
    static constexpr double MinHeight = 71;
    static constexpr const char* LaterMark = "即将\n开始";

    static std::shared_ptr<AdvanceNoticeSection> initWithFrame(const kit::ui::Rect& frame);
    explicit AdvanceNoticeSection(const kit::ui::Rect& frame);

    // The header's height for the slot's title.
    static double heightForNotice(const NoticeModel& notice);

    // Draws the slot by its status and its alarm.
    void setNoticeModel(const std::shared_ptr<NoticeModel>& notice);
    const std::shared_ptr<NoticeModel>& noticeModel() const { return m_noticeModel; }
    void setSectionIndex(int64_t index) { m_sectionIndex = index; }
    int64_t sectionIndex() const { return m_sectionIndex; }
    void setDelegate(std::weak_ptr<NoticeSectionDelegate> delegate) { m_delegate = std::move(delegate); }

    // The next slot's countdown, every second; at its end the slot counts as begun and the screen
    // asks the server again.
    void setCountDown();
    void sectionTapAction();
    void remindTapAction();
    void showFeedList();

    // Whether the alarm picture shows the alarm on.
    bool showsAlarmOn() const { return m_alarmOn; }
    const std::shared_ptr<kit::ui::View>& rightView() const { return m_rightView; }
    const std::shared_ptr<kit::ui::View>& boxView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::View>& timeView() const { return m_timeView; }
    const std::shared_ptr<kit::ui::Label>& timeLable() const { return m_timeLable; }
    const std::shared_ptr<kit::ui::Label>& announceLabel() const { return m_announceLabel; }
    const std::shared_ptr<kit::ui::Label>& timeDownLabel() const { return m_timeDownLabel; }
    const std::shared_ptr<kit::ui::Label>& label() const { return m_label; }
    const std::shared_ptr<kit::ui::Button>& shopControl() const { return m_shopControl; }
    const std::shared_ptr<kit::ui::Button>& countControl() const { return m_countControl; }

private:
    void build();
    void buildTimeArea(double boxHeight);
    void buildRightEnd(double boxWidth, double boxHeight);
    void showAlarm(bool on);
    void applyStatus();
    // Fits the count label to its text at the right end of the box.
    void fitCountLabel(double rightGap);

    std::shared_ptr<NoticeModel> m_noticeModel;
    int64_t m_sectionIndex = 0;
    std::weak_ptr<NoticeSectionDelegate> m_delegate;
    bool m_alarmOn = false;

    std::shared_ptr<kit::ui::View> m_rightView;
    std::shared_ptr<kit::ui::View> m_contentView;
    std::shared_ptr<kit::ui::View> m_timeView;
    std::shared_ptr<kit::ui::ImageView> m_alarmImage;
    std::shared_ptr<kit::ui::Label> m_timeLable;
    std::shared_ptr<kit::ui::Label> m_announceLabel;
    std::shared_ptr<kit::ui::Button> m_shopControl;
    std::shared_ptr<kit::ui::Label> m_timeDownLabel;
    std::shared_ptr<kit::ui::Button> m_countControl;
    std::shared_ptr<kit::ui::Label> m_label;
    std::shared_ptr<kit::ui::View> m_verLine;
};
