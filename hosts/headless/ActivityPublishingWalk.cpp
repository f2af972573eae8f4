/*
 * Publishes an activity as a seller through the app's own screens, taking pictures along the way,
 * and then opens that activity in web previews. The form leads to the fee step and that to the
 * activity's detail, which is the base the preview, the edit form, the strategy page and the
 * delete question are opened from and left for again. A stage that fails skips what depends on it.
 * Once the seller is logged in, the walk still pops to the root and logs the first user in again
 * at the end.
 */
#include "ActivityPublishingWalk.h"

#include "ActivityWalkSteps.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"

#include "activities/ActivityInfoController.h"
#include "activities/ActivityModel.h"
#include "activities/ActivityPreController.h"
#include "activities/ActivityViewController.h"
#include "activities/FGFActivityView.h"
#include "activities/HBActivityView.h"
#include "activities/HBWebView.h"
#include "activities/PayViewController.h"
#include "activities/PreActivityController.h"
#include "activities/PreHeadView.h"
#include "activities/PublishActivityController.h"
#include "activities/StatisticsView.h"
#include "net/AppConfig.h"

#include "kit/services/WebView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <memory>
#include <string>

namespace headless {

namespace {

// The local server's union member allowed to publish, and the first-run walk's user.
constexpr const char* SellerAccount = "13900139000";
constexpr const char* SellerPassword = "pass1234";
constexpr const char* UserAccount = "xiaoman@example.com";
constexpr const char* UserPassword = "secret88";

// The first text field whose text starts with `start`, shown on the screen.
std::shared_ptr<kit::ui::TextField> fieldStartingWith(Host& host, const std::string& start) {
    // Fields are told apart by their text here because these ones come already filled, so no
    // placeholder can name them.
    auto found = host.findAll([&](const kit::ui::View& view) {
        auto field = dynamic_cast<const kit::ui::TextField*>(&view);
        return field && field->text().starts_with(start);
    });
    return found.empty() ? nullptr : std::dynamic_pointer_cast<kit::ui::TextField>(found.front());
}

// Types into the field with `placeholder`, dragging the form up until it shows.
bool typeIntoActivityForm(Host& host, const char* placeholder, const char* text) {
    // Drags only while the field is out of sight, at most five times by 150 points, so 750 in all.
    // Whatever ended the loop, typeInto makes the final attempt and its result is the answer.
    auto form = topScreenAs<PublishActivityController>();
    for (int drag = 0; form && drag < 5 && !shownField(host, placeholder); ++drag) {
        if (!host.waitToShow([&] { return form->view(); })) {
            break;
        }
        host.drag(kit::ui::Point{160, 400}, kit::ui::Point{160, 250});
        host.advance(1);
    }
    return typeInto(host, placeholder, text);
}

// The form from the own list's "发起活动": the name continued, a start picked, the rest typed.
bool pictureForm(Host& host, WalkPictures& pictures) {
    if (!tapButton(host, "发起活动")) {
        return false;
    }
    auto form = topScreenAs<PublishActivityController>();
    // The prefilled start time tells that the form has its content; the picture and the taps below
    // rely on it.
    if (!form || !waitUntil(host, [&] { return fieldStartingWith(host, " 开始时间 ") != nullptr; })) {
        return false;
    }
    pictures.take("activity_publish_form");
    // Continuing the name and picking a start are optional, as the form already holds values for
    // both. The three fields typed further down start without one, so a failure there gives the
    // form up.
    auto name = fieldStartingWith(host, "周末小店");
    if (name && host.tap(name)) {
        host.type("春季上新");
    }
    if (host.tap(fieldStartingWith(host, " 开始时间 "))) {
        host.advance(1);
        pictures.take("activity_publish_time");
        tapButton(host, "完成");
    }
    if (!typeIntoActivityForm(host, "输入QQ 群号码", "778899") || !typeIntoActivityForm(host, "输入红包金额", "50") ||
        !typeIntoActivityForm(host, "输入红包份数", "10")) {
        return false;
    }
    form->resignFirstResp();
    host.advance(1);
    pictures.take("activity_publish_filled");
    return true;
}

// "确认，下一步" to the fee step and on to the detail of the published activity.
std::shared_ptr<ActivityInfoController> publish(Host& host, WalkPictures& pictures) {
    // Both screens title their button alike, so the fee step has to be confirmed as the top screen
    // before the second tap; otherwise that tap could press the form's button again.
    if (!tapButton(host, "确认，下一步") || !topScreenAs<PayViewController>()) {
        return nullptr;
    }
    pictures.take("activity_pay");
    // The detail is waited for, unlike the fee step, which must be on top right after its tap.
    if (!tapButton(host, "确认，下一步") ||
        !waitUntil(host, [] { return topScreenAs<ActivityInfoController>() != nullptr; })) {
        return nullptr;
    }
    return topScreenAs<ActivityInfoController>();
}

// A finger's drag up the detail by `distance` points, from a little above the window's bottom.
void dragUp(Host& host, double distance) {
    constexpr double AboveBottom = 88;
    // In a window of 320 by 568 points, a distance of 300 drags from (160, 480) to (160, 180).
    kit::ui::Rect screen = host.window()->bounds();
    kit::ui::Point from{screen.midX(), screen.maxY() - AboveBottom};
    host.drag(from, kit::ui::Point{from.x, from.y - distance}, 1);
    host.advance(2);
}

// The detail further down: the statistics, then the activity.
void pictureDetailBelow(Host& host, WalkPictures& pictures, ActivityInfoController& detail) {
    // Nothing scrolls the detail back afterwards, so this runs as the last step on it.
    dragUp(host, 300);
    if (detail.statisticsView() && host.isVisible(*detail.statisticsView())) {
        pictures.take("activity_info_statistics");
    }
    // Two drags, because a single one of 600 points would have to end above the top of a window
    // 568 points high.
    dragUp(host, 300);
    dragUp(host, 300);
    pictures.take("activity_info_activity");
}

// Returns to the depth it started from even when no picture was taken, so that the next step finds
// the detail on top.
void pictureOrganiserPreview(Host& host, WalkPictures& pictures) {
    auto depth = stackDepth();
    if (!tapButton(host, "立即预览")) {
        return;
    }
    auto preview = topScreenAs<ActivityPreController>();
    if (preview && waitUntil(host, [&] { return !preview->isRequesting(); })) {
        pictures.take("activity_preview_organiser");
    }
    popTo(host, depth);
}

// The form is left without being submitted, so the published activity stays as it was.
void pictureEditForm(Host& host, WalkPictures& pictures) {
    auto depth = stackDepth();
    if (tapButton(host, "修改") && topScreenAs<PublishActivityController>() &&
        waitUntil(host, [&] { return fieldStartingWith(host, " 开始时间 ") != nullptr; })) {
        pictures.take("activity_publish_edit");
    }
    popTo(host, depth);
}

// The strategy page of the third step, and the question "删除" asks, answered "取消".
void pictureStrategyAndDelete(Host& host, WalkPictures& pictures) {
    auto depth = stackDepth();
    // The strategy page is recognised only by the stack having grown, whatever the type of the new
    // screen.
    if (tapButton(host, "立即查看") && stackDepth() > depth) {
        pictures.take("activity_strategy");
    }
    // The delete button belongs to the detail, so the strategy page has to go first.
    popTo(host, depth);
    if (tapButton(host, "删除") && waitUntil(host, [&] { return host.isShowing("确定删除该活动吗？"); })) {
        pictures.take("activity_delete_asked");
        // The activity must survive the question: pictureWebPreviews asks for it by its id later.
        host.tapText("取消");
        host.advance(1);
    }
}

// A page of the official activity page asks for a page of the app's own with "newPage": the web
// preview of the published activity, then a plain activity page.
void pictureWebPreviews(Host& host, WalkPictures& pictures, const std::string& activityId) {
    auto tab = std::dynamic_pointer_cast<FGFActivityView>(showRootPage(host, ActivitiesPage));
    auto official = tab ? tab->officialPage() : nullptr;
    // The message has to come from the official page's own web view, so every link down to it is
    // checked before use.
    auto web = official && official->webView() ? official->webView()->webView() : nullptr;
    if (!stepDone(host, web != nullptr, "web previews: the activity tab shows no official page")) {
        return;
    }
    auto root = stackDepth();
    // The paths below are appended directly, which relies on the root ending in a slash.
    std::string pages = AppConfig::shared()->apiRoot();
    struct Page {
        const char* title;
        std::string url;
        const char* picture;
    } asked[] = {
        {PreActivityController::PreviewTitle,
         pages + "Weitpl/redEnlpActivityList?inapp=2&no_list=1&flag=2&zu_id=" + activityId, "activity_web_preview"},
        {"赚体力", pages + "Weitpl/getHP?userId=10002", "activity_web_page"},
    };
    for (const Page& page : asked) {
        // Both messages carry the activity's id, but only the first address contains it, as zu_id.
        web->postMessageFromPage(
            {{"data", {{"action", "newPage"}, {"title", page.title}, {"id", activityId}, {"url", page.url}}}});
        host.advance(1);
        auto preview = topScreenAs<PreActivityController>();
        if (preview && waitUntil(host, [&] { return preview->activity() != nullptr; })) {
            pictures.take(page.picture);
        }
        // Popping after each page, pictured or not, starts the next request from the same root
        // screen.
        popTo(host, root);
    }
}

} // namespace

std::vector<std::filesystem::path> walkActivityPublishing(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    if (!logInAs(host, SellerAccount, SellerPassword)) {
        return {};
    }
    showRootPage(host, ActivitiesPage);
    auto root = stackDepth();
    auto screen = openActivityScreen(host);
    auto sellers = screen ? showSellersPage(host, *screen) : nullptr;
    // Kept outside the branches because the detail is gone from the stack when the web previews
    // need the id. It stays empty when nothing was published, and the previews are then skipped.
    std::string published;
    // Tab 2 is the own list, the one with the button that opens the form.
    if (sellers && showListTab(host, *sellers, 2)) {
        pictures.take("activity_screen_own_seller");
        if (pictureForm(host, pictures)) {
            if (auto detail = publish(host, pictures)) {
                published = detail->activityModel()->activity_id;
                pictures.take("activity_info");
                pictureOrganiserPreview(host, pictures);
                pictureEditForm(host, pictures);
                pictureStrategyAndDelete(host, pictures);
                pictureDetailBelow(host, pictures, *detail);
            }
        }
    }
    popTo(host, root);
    if (!published.empty()) {
        pictureWebPreviews(host, pictures, published);
    }
    // Hands the app back with the first-run user logged in, the account other walks expect.
    logInAs(host, UserAccount, UserPassword);
    return pictures.written();
}

} // namespace headless
