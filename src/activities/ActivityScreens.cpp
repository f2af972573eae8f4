/*
 * Creates the screen asked for, hands it its input and pushes it on the app's navigation
 * controller. The setters run before the push, so a screen already has its values when it goes on
 * the stack. Without a navigation controller nothing opens and the caller isn't told.
 */
#include "ActivityScreens.h"

#include "ActivityInfoController.h"
#include "ActivityPreController.h"
#include "AppNavigation.h"
#include "PreActivityController.h"
#include "WSActivityModel.h"
#include "union/StrategyViewController.h"

#include "kit/ui/NavigationController.h"

namespace activityScreens {

void pushActivityPreview(const std::shared_ptr<WSActivityModel>& acModel, int64_t flag) {
    auto nav = appNav();
    // A preview needs a record, so a null one opens nothing.
    if (!nav || !acModel) {
        return;
    }
    auto preview = std::make_shared<ActivityPreController>();
    preview->setAcModel(acModel);
    preview->setFlag(flag);
    nav->pushViewController(preview, true);
}

void pushWebPreview() {
    if (auto nav = appNav()) {
        nav->pushViewController(std::make_shared<PreActivityController>(), true);
    }
}

void pushActivityInfo(const std::string& activityID, int64_t fromType) {
    auto detail = std::make_shared<ActivityInfoController>();
    // The id is passed on unchecked, even when it is empty.
    detail->setActivity_id(activityID);
    detail->setFromType(fromType);
    if (auto nav = appNav()) {
        nav->pushViewController(detail, true);
    }
}

void pushStrategy(const std::string& title, const std::string& url) {
    auto strategy = std::make_shared<StrategyViewController>();
    strategy->setTitleString(title);
    strategy->setUrlString(url);
    if (auto nav = appNav()) {
        nav->pushViewController(strategy, true);
    }
}

} // namespace activityScreens
