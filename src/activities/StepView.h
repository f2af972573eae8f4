#pragma once
// The three steps of a published activity that has not started, on the seller's detail: share the
// union code to the WeChat timeline, preview the activity, read the strategy. The step titles, the
// first step's description, the strategy page and the share text come from the stored activity
// configuration.

#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

class ActivityModel;

namespace kit::ui {
class Label;
}

class StepView : public kit::ui::View {
public:
    // The boxes are built here: their actions hold the panel weakly.
    static std::shared_ptr<StepView> initWithFrame(const kit::ui::Rect& frame);
    explicit StepView(const kit::ui::Rect& frame);

    void setActivityModel(std::shared_ptr<ActivityModel> model) { m_activityModel = std::move(model); }
    const std::shared_ptr<ActivityModel>& activityModel() const { return m_activityModel; }

    // Step 1: the union code with the start time, to the WeChat timeline.
    void shareAction();
    // Step 2: the preview of this activity as participants will see it.
    void preTapAction();
    // Step 3: the strategy page.
    void gotoStraVC();
    // The share text: the configured text with the seller's code and the activity's start.
    std::string shareText() const;

private:
    void createUI();
    std::shared_ptr<kit::ui::View> getStepOneView();
    std::shared_ptr<kit::ui::View> getStepTwoView(double top);
    std::shared_ptr<kit::ui::View> getStepThreeView(double top);
    // Box 2 and 3: a title, a line and a row that does `action` when tapped.
    // A control's action: the boxes hold the panel weakly.
    std::function<void()> weakAction(void (StepView::*action)());
    std::shared_ptr<kit::ui::View> linkBox(double top, const std::string& title, const std::string& rowText,
                                           const std::string& buttonTitle, std::function<void()> action);

    std::shared_ptr<ActivityModel> m_activityModel;
};
