/*
 * Shows two switches that mirror stored settings and drive local notifications. viewDidLoad builds
 * the white panel with both rows and then the notes below it. addSwitchRow reads each switch's
 * starting state from the settings and routes its changes to switchAction. That method finds out
 * which switch changed by comparing it with the two kept pointers, stores the new value, and
 * schedules or cancels the matching reminder.
 */
#include "AcNotificationController.h"

#include "UILabel_Utils.h"
#include "watch/reminders/MMLocalNotificationManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// Two rows of 50.5, each made of 50 for the content and 0.5 for the line under it.
constexpr double PanelHeight = 101;
constexpr double SwitchRowHeight = 50.5;

} // namespace

void AcNotificationController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("活动提醒");
    view()->setBackgroundColor(Color::fromRGB(239, 239, 244));
    buildPanel();
    buildNotes();
}

void AcNotificationController::buildPanel() {
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 0, viewWidth(), PanelHeight});
    panel->setBackgroundColor(Color::white());
    panel->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth);
    view()->addSubview(panel);
    // The returned switches must be kept in these members, because switchAction recognises a
    // sender by comparing pointers with them.
    m_activitySwitch = addSwitchRow(*panel, "临近开抢提醒", ActivitySetting, 0);
    m_newActivitySwitch = addSwitchRow(*panel, "每日新活动提醒", NewActivitySetting, SwitchRowHeight);
}

std::shared_ptr<kit::ui::Switch> AcNotificationController::addSwitchRow(kit::ui::View& panel, const char* title,
                                                                        const char* setting, double y) {
    auto label = UILabel_Utils::defLabelWithFrame({20, y + 10, 180, 30}, Font::system(14));
    label->setTextColor(Color::fromRGB(85, 85, 85));
    label->setText(title);
    panel.addSubview(label);

    auto control = std::make_shared<kit::ui::Switch>();
    // Only the origin is replaced and the switch keeps its own size. At a view width of 375 it
    // starts at x 315.
    control->setFrame({{viewWidth() - 60, y + 10}, control->frame().size});
    // The stored state is set before the target is attached, so restoring it cannot run
    // switchAction.
    control->setOn(kit::AppContext::current().settings().boolForKey(setting));
    control->addTarget(kit::ui::ControlEvent::ValueChanged, sharedSelf<AcNotificationController>(),
                       &AcNotificationController::switchAction);
    panel.addSubview(control);

    auto line = std::make_shared<kit::ui::ImageView>(Rect{0, y + 50, viewWidth(), 0.5});
    line->setBackgroundColor(Color::fromRGB(228, 228, 228));
    panel.addSubview(line);
    return control;
}

void AcNotificationController::buildNotes() {
    const char* notes[] = {"· 开启“临近开抢提醒”后，对于你参加的活动，我们会在开抢前的5分钟提醒你",
                           "· 开启“每日新活动提醒”后，当每天有新活动时，会及时提醒你"};
    // The notes follow the panel at y 106 and 141, each 35 high.
    double y = PanelHeight + 5;
    for (const char* note : notes) {
        auto label = UILabel_Utils::defLabelWithFrame({20, y, viewWidth() - 40, 35}, Font::system(12));
        label->setTextColor(Color::fromRGB(153, 153, 153));
        label->setText(note);
        view()->addSubview(label);
        y += 35;
    }
}

void AcNotificationController::switchAction(kit::ui::Control& sender) {
    // A sender that is not a switch is ignored before any setting is touched.
    auto* changed = dynamic_cast<kit::ui::Switch*>(&sender);
    if (!changed) {
        return;
    }
    bool on = changed->isOn();
    kit::Settings& settings = kit::AppContext::current().settings();
    if (changed == m_activitySwitch.get()) {
        settings.setBool(ActivitySetting, on);
        // Switching on schedules nothing here, it just stores the setting. Switching off also
        // cancels the reminders kept under the activity key.
        if (!on) {
            MMLocalNotificationManager::removeActivityLocation(MMLocalNotificationManager::ActivityReminderKey);
        }
    } else if (changed == m_newActivitySwitch.get()) {
        settings.setBool(NewActivitySetting, on);
        // This switch acts both ways: on schedules the reminder, off removes it by its own key,
        // which leaves the activity reminders alone.
        if (on) {
            MMLocalNotificationManager::addActivityLocalNotification(0, NewActivityBody);
        } else {
            MMLocalNotificationManager::removeActivityLocation(MMLocalNotificationManager::NewActivityReminderKey);
        }
    }
    // Runs after either branch, once the new value has been set.
    settings.synchronize();
}
