#pragma once
// "活动提醒": the two reminders of red-envelope activities, each behind a switch that shows and
// stores its setting. "临近开抢提醒" ("ActivityNotification") lets the activities the user joined
// remind shortly before they start (pages set those reminders only while it is on); turning it off
// cancels them. "每日新活动提醒" ("NewActivityNotification") schedules the daily reminder of new
// activities and cancels it when turned off. Each switch touches only its own reminders; the
// alarm icon of the activity tab opens the screen.

#include "MMViewController.h"

#include <memory>

namespace kit::ui {
class Control;
class Switch;
} // namespace kit::ui

class AcNotificationController : public MMViewController {
public:
    static constexpr const char* ActivitySetting = "ActivityNotification";
    static constexpr const char* NewActivitySetting = "NewActivityNotification";
    static constexpr const char* NewActivityBody = "新红包活动上线了";

    void viewDidLoad() override;

    // A switch changed: its setting is stored and its own reminders follow it.
    void switchAction(kit::ui::Control& sender);

    const std::shared_ptr<kit::ui::Switch>& activitySwitch() const { return m_activitySwitch; }
    const std::shared_ptr<kit::ui::Switch>& newActivitySwitch() const { return m_newActivitySwitch; }

private:
    void buildPanel();
    void buildNotes();
    std::shared_ptr<kit::ui::Switch> addSwitchRow(kit::ui::View& panel, const char* title, const char* setting,
                                                  double y);

    std::shared_ptr<kit::ui::Switch> m_activitySwitch;
    std::shared_ptr<kit::ui::Switch> m_newActivitySwitch;
};
