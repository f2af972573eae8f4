/*
 * Drives the app through its credit screens and saves a picture at each stop. The walk notes the
 * stack depth of the root page and pops back to it after each excursion, so the next one starts
 * from the same screen. A missing mall page ends the walk with no files, while a failed tap skips
 * just the pictures behind it.
 */
#include "CreditsWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "credits/CreditMallView.h"
#include "credits/CreditMallViewVC.h"
#include "credits/CreditTaskViewController.h"
#include "credits/CreditViewController.h"
#include "credits/GiftModel.h"
#include "credits/TaskModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <string>

namespace headless {

namespace {

// The credit tasks, each task's own page and the exchange records behind the bar button.
void walkTasks(Host& host, WalkPictures& pictures) {
    auto tasks = expectScreen<CreditTaskViewController>(host, "the credit tasks");
    if (!tasks) {
        return;
    }
    host.waitFor([&] { return !tasks->dataArray().empty(); });
    pictures.take("credit_tasks");
    auto depth = stackDepth();
    for (const auto& group : tasks->dataArray()) {
        for (const auto& task : group) {
            // The tap counts only when the stack has grown past the tasks screen, so a task that
            // opens no page gives no picture.
            if (host.scrollUntilTextShows(*tasks->tableView(), task->title) && tapShown(host, task->title) &&
                stackDepth() > depth) {
                pictures.take("credit_task_" + std::to_string(task->taskID));
            }
            // Runs after a failed tap too, so the next title is looked for on the tasks screen.
            popTo(host, depth);
        }
    }
    tasks->navRightButtonAction();
    host.advance(TransitionSeconds);
    pictures.take("credit_exchange_records");
    popTo(host, depth);
}

} // namespace

std::vector<std::filesystem::path> walkCredits(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    auto mall = std::dynamic_pointer_cast<CreditMallView>(showRootPage(host, CreditMallPage));
    if (!stepDone(host, mall != nullptr, "the credit mall page did not show")) {
        return {};
    }
    auto root = stackDepth();
    host.waitFor([&] { return !mall->isRequesting() && !mall->integralArray().empty(); });
    pictures.take("credit_mall_page");
    // front() needs a filled list, so emptiness is checked again after the wait.
    if (!mall->integralArray().empty() && tapShown(host, mall->integralArray().front()->inteTitle) &&
        stackDepth() > root) {
        pictures.take("credit_gift");
    }
    popTo(host, root);

    pushScreen(host, std::make_shared<CreditMallViewVC>());
    pictures.take("credit_mall_screen");
    if (stepDone(host, host.tapText("赚积分"), "credit mall: \"赚积分\" took no tap")) {
        host.advance(TransitionSeconds);
        walkTasks(host, pictures);
    }
    // Drops the mall screen and, when the tap worked, the tasks screen above it.
    popTo(host, root);

    auto records = std::make_shared<CreditViewController>();
    pushScreen(host, records);
    host.waitFor([&] { return !records->isRequesting(); });
    pictures.take("credit_records");
    popTo(host, root);
    return pictures.written();
}

} // namespace headless
