#pragma once
// "红包活动详情": the seller's own view of one activity. Before the activity starts it shows when it
// was published, the three steps that make it work (share the union code, preview, read the
// strategy), the statistics, the activity and a bar that counts down to the moment the activity
// goes online, offering "删除" and "修改" until then; once started it shows when it ended, the
// statistics and the activity. Opened right after publishing with the activity, or by id from the
// activity lists and the union's pages, in which case it asks the server for the activity.

#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/ui/AlertView.h"

#include <cstdint>
#include <memory>
#include <string>

class ActivityModel;
class ActivityView;
class StatisticsView;
class StepView;

namespace kit::ui {
class Button;
class Label;
class ScrollView;
} // namespace kit::ui

class ActivityInfoController : public MMViewController, public kit::ui::AlertViewDelegate {
public:
    static constexpr const char* InfoPath = "WsApp/getActivityInfo";
    static constexpr const char* DeletePath = "WsApp/deleteActivity";
    static constexpr const char* ConfigPath = "WsApp/getActivityConfig";
    // How the screen was opened.
    static constexpr int64_t JustPublished = 1;
    static constexpr int64_t OpenedById = 2;
    // Where the activity stands.
    static constexpr uint64_t NotStarted = 1;
    static constexpr uint64_t Started = 2;

    // The activity (just published) or its id (opened from a list); then setFromType, last before
    // the push, which starts the screen.
    void setActivityModel(std::shared_ptr<ActivityModel> model) { m_activityModel = std::move(model); }
    const std::shared_ptr<ActivityModel>& activityModel() const { return m_activityModel; }
    void setActivity_id(std::string activityId) { m_activity_id = std::move(activityId); }
    void setFromType(int64_t fromType);
    int64_t fromType() const { return m_fromType; }
    void setStatus(uint64_t status) { m_status = status; }
    uint64_t status() const { return m_status; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Back: after publishing to the get-fans hub when it opened the form, else to the root; a
    // detail opened by id goes back one screen.
    void navLeftButtonAction() override;

    // "修改": the publishing form on this activity.
    void updateAction();
    // "删除": asks first.
    void deleteAction();
    void refreshCountDownAction();
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;

    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<StepView>& stepView() const { return m_stepView; }
    const std::shared_ptr<StatisticsView>& statisticsView() const { return m_statisticsView; }

private:
    void createScrollView();
    void addView();
    void buildTopLabel();
    void buildStepView();
    void buildStatisticsView();
    void createActivityView();
    void createBottomView();
    void startCountDown();

    void getActivityInfo();
    void handleActivityInfo(const MMReplyEnvelope& reply);
    void getActivityConfig();
    void handleActivityConfig(const MMReplyEnvelope& reply);
    void deleteActivity();
    void handleDeleteActivity(const MMReplyEnvelope& reply);

    std::shared_ptr<ActivityModel> m_activityModel;
    std::string m_activity_id;
    int64_t m_fromType = 0;
    uint64_t m_status = NotStarted;
    double m_statisticsTop = 0;
    bool m_appeared = false;
    bool m_online = false;

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::Label> m_topLabel;
    std::shared_ptr<StepView> m_stepView;
    std::shared_ptr<StatisticsView> m_statisticsView;
    std::shared_ptr<ActivityView> m_activityView;
    std::shared_ptr<kit::ui::View> m_bottomView;
    std::shared_ptr<kit::ui::Label> m_countDownLabel;
    std::shared_ptr<kit::ui::Button> m_deleteButton;
    std::shared_ptr<kit::ui::Button> m_updateButton;

    MMRequestSlot m_infoRequest;
    MMRequestSlot m_configRequest;
    MMRequestSlot m_deleteRequest;
};
