/*
 * Drives the app by taps and typed text, and reads the app's own state to tell whether each step
 * worked. The waiting helpers sit under the rest: waitUntil adds a failure note to waitFor, and
 * the page and list steps wait through it for a loading flag to clear. Logging in builds on
 * logging out, because the Mine page's avatar leads to a different screen depending on the login
 * state.
 */
#include "ActivityWalkSteps.h"

#include "Host.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "account/EditInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/MineView.h"
#include "activities/ActivityListView.h"
#include "activities/ActivityViewController.h"
#include "activities/FGFActivityView.h"
#include "activities/HBActivityView.h"
#include "activities/PreActivityController.h"
#include "app/MainView.h"
#include "net/state/MMUserInfoManager.h"
#include "widgets/TopScrollView.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"

#include <string>

namespace headless {

namespace {

// A plain function without captures, so it can also be passed to waitFor as its condition.
bool isLoggedIn() {
    return MMUserInfoManager::sharedPaser()->userIsLogin();
}

// Out through the profile screen's "退出当前账号" and the sheet's "退出登录".
bool logOut(Host& host) {
    auto mine = showMinePage(host);
    if (!mine || !host.tap(mine->avatar())) {
        host.noteFailure("log out: the Mine page's avatar did not take the tap");
        return false;
    }
    host.settleScreen(SettleSeconds);
    if (!topScreenAs<EditInfoViewController>()) {
        host.noteFailure("log out: the avatar did not open the profile screen");
        return false;
    }
    if (!tapButton(host, "退出当前账号") || !host.tapText("退出登录")) {
        host.noteFailure("log out: the profile screen's log-out did not take the taps");
        return false;
    }
    // The login state is read only after this pause, so that the tap on the sheet has had time to
    // take effect.
    host.advance(SettleSeconds);
    if (isLoggedIn()) {
        host.noteFailure("log out: the user is still logged in");
        return false;
    }
    return true;
}

} // namespace

bool waitUntil(Host& host, const std::function<bool()>& done, Where where) {
    return stepDone(host, waitFor(host, done), "what the walk waited for never came", where);
}

// The condition is asked once more after the settling time, so one that comes true only during
// that time still counts. `done` may therefore run after the wait has ended, and what it captures
// must live until this returns.
bool waitFor(Host& host, const std::function<bool()>& done) {
    bool held = host.waitFor(done);
    host.advance(SettleSeconds);
    return held || done();
}

bool tapButton(Host& host, std::string_view title, Where where) {
    auto button = host.waitToShow([&]() -> Host::ViewPtr {
        // Only views that are buttons themselves are matched, by their exact current title; a
        // label with the same text is passed over. With several matches the first one found is
        // tapped.
        auto found = host.findAll([&](const kit::ui::View& view) {
            auto shown = dynamic_cast<const kit::ui::Button*>(&view);
            return shown && shown->currentTitle() == title;
        });
        return found.empty() ? nullptr : found.front();
    });
    if (!stepDone(host, button != nullptr, "no button \"" + std::string(title) + "\" shows", where) ||
        !stepDone(host, host.tap(button), "the button \"" + std::string(title) + "\" did not take the tap", where)) {
        return false;
    }
    host.advance(SettleSeconds);
    return true;
}

// Success is judged by the selected index after the tap, so a segment that was already selected
// also gives true. No failure is noted here; the caller has to act on false.
bool tapSegment(Host& host, kit::ui::SegmentedControl& segment, int index) {
    if (!host.waitToShow([&] { return segment.shared_from_this(); })) {
        return false;
    }
    kit::ui::Rect rect = segment.rectForSegment(index);
    host.tapAt(segment.convertPointTo({rect.midX(), rect.midY()}, nullptr));
    host.advance(SettleSeconds);
    return segment.selectedSegmentIndex() == index;
}

std::shared_ptr<ActivityViewController>
openActivityScreen(Host& host, const std::function<void(PreActivityController&)>& onEnergyPage) {
    auto app = AppDelegate::current();
    if (!app || !app->nav()) {
        return nullptr;
    }
    // Read before the push, so depth + 1 is the level of the activity screen. From a depth of 1
    // the screen makes it 2 and the energy page 3, and popTo(2) removes just the energy page.
    auto depth = stackDepth();
    app->pushArticleInfo({{"type", AppDelegate::HongBaoMessageType}});
    host.advance(SettleSeconds);
    if (auto energy = topScreenAs<PreActivityController>()) {
        if (onEnergyPage && waitUntil(host, [&] { return !energy->isLoadingRecord(); })) {
            onEnergyPage(*energy);
        }
        popTo(host, depth + 1);
    }
    return topScreenAs<ActivityViewController>();
}

std::shared_ptr<HBActivityView> showSellersPage(Host& host, ActivityViewController& screen) {
    auto pages = screen.getHbView();
    auto sellers = pages ? pages->sellersPage() : nullptr;
    if (!sellers || !screen.segment() || !tapSegment(host, *screen.segment(), 1)) {
        return nullptr;
    }
    // The empty test has to come before the wait, whose condition calls front() on this list.
    const auto& lists = sellers->acListViews();
    if (lists.empty() || !waitUntil(host, [&] { return !lists.front()->isLoading(); })) {
        return nullptr;
    }
    return sellers;
}

bool showListTab(Host& host, const HBActivityView& page, size_t index) {
    const auto& tabs = page.topScrollView()->btnArray();
    const auto& lists = page.acListViews();
    // Tabs and lists are separate arrays matched by position, so the index, counted from 0, must
    // fit both before either is used.
    if (index >= tabs.size() || index >= lists.size() || !host.tap(tabs[index])) {
        return false;
    }
    return waitUntil(host, [&] { return !lists[index]->isLoading(); });
}

bool logInAs(Host& host, std::string_view account, std::string_view password) {
    // Whoever is logged in goes out first, even if it is the same account, since the avatar opens
    // the login screen only for a logged-out user.
    if (isLoggedIn() && !logOut(host)) {
        return false;
    }
    auto mine = showMinePage(host);
    if (!mine || !host.tap(mine->avatar())) {
        host.noteFailure("log in: the Mine page's avatar did not take the tap");
        return false;
    }
    host.settleScreen(SettleSeconds);
    if (!topScreenAs<LoginViewController>()) {
        host.noteFailure("log in: the avatar did not open the login screen");
        return false;
    }
    if (!typeInto(host, "请输入邮箱/手机号", account) || !typeInto(host, "密码", password) || !host.tapText("登录")) {
        host.noteFailure("log in: the login screen did not take " + std::string(account));
        return false;
    }
    // waitFor rather than waitUntil, so that a failure is noted once, with the account's name.
    bool in = waitFor(host, isLoggedIn);
    if (!in) {
        host.noteFailure("log in: " + std::string(account) + " was not logged in");
    }
    // Runs after a refused login too, which is why the result is kept in `in` and returned last.
    showRootPage(host, MainView::HomePage);
    return in;
}

} // namespace headless
