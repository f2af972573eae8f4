#include "ActivityScreens.h"

#include "ActivityInfoController.h"
#include "ActivityPreController.h"
#include "AppDelegate.h"
#include "WSActivityModel.h"
#include "union/StrategyViewController.h"

#include "kit/ui/NavigationController.h"

namespace activityScreens {

void pushActivityPreview(const std::shared_ptr<WSActivityModel>& acModel, int64_t flag) {
    auto delegate = AppDelegate::current();
    if (!delegate || !delegate->nav() || !acModel) {
        return;
    }
    auto preview = std::make_shared<ActivityPreController>();
    preview->setAcModel(acModel);
    preview->setFlag(flag);
    delegate->nav()->pushViewController(preview, true);
}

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
