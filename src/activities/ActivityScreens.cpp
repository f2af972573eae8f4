#include "ActivityScreens.h"

#include "ActivityInfoController.h"
#include "AppDelegate.h"
#include "WSActivityModel.h"
#include "union/StrategyViewController.h"

#include "kit/ui/NavigationController.h"

namespace activityScreens {

// The preview is a screen of its own that this build does not have yet: until it is in, a row
// opens nothing.
void pushActivityPreview(const std::shared_ptr<WSActivityModel>&) {}

namespace {

void push(const std::shared_ptr<kit::ui::ViewController>& screen) {
    auto delegate = AppDelegate::current();
    if (delegate && delegate->nav()) {
        delegate->nav()->pushViewController(screen, true);
    }
}

} // namespace

void pushActivityInfo(const std::string& activityID, int64_t fromType) {
    auto detail = std::make_shared<ActivityInfoController>();
    detail->setActivity_id(activityID);
    detail->setFromType(fromType);
    push(detail);
}

void pushStrategy(const std::string& title, const std::string& url) {
    auto strategy = std::make_shared<StrategyViewController>();
    strategy->setTitleString(title);
    strategy->setUrlString(url);
    push(strategy);
}

} // namespace activityScreens
