#include "OlderPagesWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "articles/AutoScrollPhotoView.h"
#include "articles/CommentListVC.h"
#include "credits/AttendViewController.h"
#include "credits/CreditHeaderView.h"
#include "credits/CreditMallView.h"
#include "credits/CreditTaskSections.h"
#include "credits/IntegralMallViewController.h"
#include "credits/MyCreditView.h"
#include "credits/TaskModel.h"
#include "net/AppConfig.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <string>

namespace headless {

namespace {

std::shared_ptr<kit::ui::Button> exchangeButtonOf(const MyCreditView& page) {
    for (const auto& view : page.headerView()->subviews()) {
        auto button = std::dynamic_pointer_cast<kit::ui::Button>(view);
        if (button && button->currentTitle() == "兑换") {
            return button;
        }
    }
    return nullptr;
}

// The older credit page laid over the root screen as the root screen lays its pages, then the gift
// mall its exchange button opens.
void walkOlderCredit(Host& host, WalkPictures& pictures) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!showRootPage(host, CreditMallPage) || !nav) {
        return;
    }
    auto root = nav->viewControllers().front();
    auto page = MyCreditView::initWithFrame(root->view()->bounds());
    root->view()->addSubview(page);
    host.waitFor([&] { return !page->isRequesting(); });
    host.advance(1);
    pictures.take("older_my_credit");

    auto depth = stackDepth();
    // Each task row opens its page (the sign-in row the sign-in record).
    for (const auto& group : page->dataArray()) {
        for (const auto& task : group) {
            if (host.scrollUntilTextShows(*page->tableView(), task->title) && tapShown(host, task->title) &&
                stepDone(host, stackDepth() > depth, "older credit page: " + task->title + " opened no page")) {
                pictures.take("older_credit_task_" + std::to_string(task->taskID));
            }
            popTo(host, depth);
        }
    }

    if (auto exchange = exchangeButtonOf(*page); exchange && host.tap(exchange)) {
        host.advance(1);
        if (auto mall = topScreenAs<IntegralMallViewController>()) {
            host.waitFor(
                [&] { return !mall->mallView()->isRequesting() && !mall->mallView()->integralArray().empty(); });
            pictures.take("older_gift_mall");
        }
    }
    popTo(host, depth);
    page->removeFromSuperview();
}

// The pages of the tasks besides the sign-in, which no task list the server sends now shows: a task
// of its own, inviting friends and typing a friend's code, each opened as a task row opens it.
void walkOtherTaskPages(Host& host, WalkPictures& pictures) {
    struct Task {
        int64_t id;
        const char* title;
        const char* picture;
    };
    auto depth = stackDepth();
    for (const Task& shown : {Task{2, "完善个人资料", "credit_task_page"}, Task{5, "邀请好友", "credit_task_invite"},
                              Task{6, "输入邀请码", "credit_task_code"}}) {
        auto task = std::make_shared<TaskModel>();
        task->taskID = shown.id;
        task->title = shown.title;
        task->score = 20;
        task->allNum = 10;
        pushScreen(host, credit_task_sections::pageOfOtherTask(task));
        pictures.take(shown.picture);
        popTo(host, depth);
    }
}

// The sign-in page in the state the stored user record gives it; when not yet signed in today, a
// tap on the round button signs in.
void walkOlderSignIn(Host& host, WalkPictures& pictures) {
    auto signIn = std::make_shared<AttendViewController>();
    pushScreen(host, signIn);
    if (!signIn->todayAtted()) {
        pictures.take("older_sign_in_open");
        host.tap(signIn->attView());
        host.waitFor([&] { return signIn->todayAtted() && !signIn->indicator(); });
        host.advance(1);
    }
    if (signIn->todayAtted()) {
        pictures.take("older_sign_in_signed");
    }
}

} // namespace

std::vector<std::filesystem::path> walkOlderPages(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    if (!showRootPage(host, CreditMallPage)) {
        return {};
    }
    auto root = stackDepth();
    walkOlderCredit(host, pictures);
    walkOtherTaskPages(host, pictures);
    popTo(host, root);

    walkOlderSignIn(host, pictures);
    popTo(host, root);

    pushScreen(host, std::make_shared<CommentListVC>());
    pictures.take("comment_list");
    popTo(host, root);

    // The carousel with three of the local server's pictures, then after one advance.
    auto banner = std::make_shared<AutoScrollPhotoView>(kit::ui::Rect{0, 0, 320, 160});
    pushHolding(host, banner, "图片");
    std::string base = AppConfig::shared()->assetBase();
    banner->setDataSource(
        {base + "/static/goods/1.png", base + "/static/goods/2.png", base + "/static/articles/1.png"});
    host.advance(1);
    pictures.take("photo_carousel");
    host.advance(AutoScrollPhotoView::AdvanceSeconds);
    pictures.take("photo_carousel_advanced");
    popTo(host, root);
    showRootPage(host, CreditMallPage);
    return pictures.written();
}

} // namespace headless
