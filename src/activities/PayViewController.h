#pragma once
// "支付": the fee step after the publishing form. It shows the service fee (free while the service
// is tried out) and the activity as filled in, and its "确认，下一步" publishes the activity; once
// the server has taken it the seller's detail opens with the activity as the server keeps it.

#include "MMRequestSlot.h"
#include "MMViewController.h"

#include <functional>
#include <memory>

class ActivityModel;
class ActivityView;
class UploadWaitView;

namespace kit::ui {
class ScrollView;
class View;
} // namespace kit::ui

class PayViewController : public MMViewController {
public:
    static constexpr const char* PublishPath = "WsApp/createActivity";
    using Published = std::function<void(const std::shared_ptr<ActivityModel>&)>;

    // Before the view loads. Edit mode also sends the activity's ids.
    void setIsUpdate(bool isUpdate) { m_isUpdate = isUpdate; }
    bool isUpdate() const { return m_isUpdate; }
    void setActivityModel(std::shared_ptr<ActivityModel> model) { m_activityModel = std::move(model); }
    const std::shared_ptr<ActivityModel>& activityModel() const { return m_activityModel; }
    // Hears the activity the server published, before its detail opens.
    void setPublished(Published published) { m_published = std::move(published); }

    void viewDidLoad() override;

    // "确认，下一步".
    void nextAction();
    bool isPublishing() const { return m_publishRequest.isRunning(); }

private:
    void createScrollView();
    void createHeadView();
    void createActivityView();
    void createBottomView();
    void createActivity();
    void handleCreateActivity(const MMReplyEnvelope& reply);
    void gotoActivityInfoVC();

    bool m_isUpdate = false;
    std::shared_ptr<ActivityModel> m_activityModel;
    Published m_published;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_headView;
    std::shared_ptr<ActivityView> m_activityView;
    std::shared_ptr<UploadWaitView> m_uploadWaitView;
    MMRequestSlot m_publishRequest;
};
