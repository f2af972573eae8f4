#include "ActivityJoiningWalk.h"

#include "ActivityWalkSteps.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "activities/ActivityEndView.h"
#include "activities/ActivityListView.h"
#include "activities/ActivityPreController.h"
#include "activities/ActivityViewController.h"
#include "activities/HBActivityView.h"
#include "activities/JoinActivityView.h"
#include "activities/JoiningAcView.h"
#include "activities/PreHeadView.h"
#include "activities/WSActivityModel.h"
#include "activities/WsAcListController.h"
#include "app/AppDelegate.h"

#include "kit/services/MultiImagePickerController.h"
#include "kit/services/PhotoBrowser.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <memory>
#include <string>

namespace headless {

namespace {

// The open activity 9001 of seller 501 (code "86") and the ended 9003 of the same seller.
constexpr const char* OpenActivity = "#9001";
constexpr const char* EndedActivity = "#9003";
constexpr const char* SellerCode = "86";
constexpr const char* QQNumber = "20150601";

// Taps the list row whose card names the activity and waits for the preview's organiser.
std::shared_ptr<ActivityPreController> openPreview(Host& host, const char* activity) {
    auto name = host.waitToShow([&] { return host.findTextContaining(activity); });
    if (!stepDone(host, name != nullptr, std::string("no activity ") + activity + " shows") ||
        !tapShown(host, name->displayedText())) {
        return nullptr;
    }
    auto preview = expectScreen<ActivityPreController>(host, "the activity's preview");
    if (!preview || !waitUntil(host, [&] { return !preview->headView()->userInfo_dic().empty(); })) {
        return nullptr;
    }
    return preview;
}

// Closes what the app presents over its stack (a picture browser, the album picker).
void closePresented(Host& host) {
    if (auto nav = AppDelegate::current()->nav(); nav && nav->presentedViewController()) {
        nav->dismissViewController(false);
    }
    host.settleScreen(TransitionSeconds);
}

// The screenshots of an ended activity show to those who took part and to its organiser, as
// thumbnails that open the picture browser. The walk's user took no part, so the walk lays the
// screenshots' view out on a page of its own, with what the preview received.
void pictureScreenshotBrowser(Host& host, WalkPictures& pictures, const ActivityPreController& preview) {
    const kit::Value& received = preview.joinView()->scoreInfo_dic();
    const kit::Value* screens = kit::member(received, "screen_list");
    if (!stepDone(host, screens && screens->is_array() && !screens->empty(), "ended activity: no screenshots came")) {
        return;
    }
    auto depth = stackDepth();
    auto end = ActivityEndView::initWithFrame({0, 0, host.window()->bounds().width(), 388});
    end->setActivity_id(preview.acModel()->activity_id);
    end->setScoreInfo_dic(received);
    pushHolding(host, end, "活动截图");
    auto thumbnails = end->imgsView() ? end->imgsView()->subviews() : std::vector<std::shared_ptr<kit::ui::View>>{};
    if (stepDone(host, !thumbnails.empty() && host.tap(thumbnails.front()),
                 "ended activity: no screenshot took a tap")) {
        host.settleScreen(TransitionSeconds);
        if (stepDone(host, std::dynamic_pointer_cast<kit::ui::PhotoBrowser>(frontScreen()) != nullptr,
                     "ended activity: the screenshot opened no picture browser")) {
            pictures.take("activity_screenshot_browser");
        }
        closePresented(host);
    }
    popTo(host, depth);
}

// The organiser's "上传截图" of an ended activity opens the album to pick screenshots from. No
// account of the local server organises an ended activity, so the walk does what that button does.
void pictureScreenshotPicker(Host& host, WalkPictures& pictures, ActivityPreController& preview) {
    preview.uploadAction();
    host.settleScreen(TransitionSeconds);
    if (auto picker = std::dynamic_pointer_cast<kit::ui::MultiImagePickerController>(frontScreen());
        stepDone(host, picker != nullptr, "ended activity: the upload opened no album")) {
        pictures.take("activity_screenshot_picker");
        picker->cancel();
    }
    closePresented(host);
}

void pictureSharePanel(Host& host, WalkPictures& pictures) {
    if (tapButton(host, "分享红包活动") && host.isShowing("微信朋友圈")) {
        pictures.take("activity_share_panel");
        tapButton(host, "取消");
    }
}

// Joins with a QQ number, enters the seller's code and closes the congratulation.
void pictureJoining(Host& host, WalkPictures& pictures, const ActivityPreController& preview) {
    auto area = preview.joinView();
    if (!typeInto(host, "参与抢红包的QQ号", QQNumber)) {
        return;
    }
    // On a small phone the second field lies below what the keyboard leaves: the page is scrolled.
    host.scrollUntil(*preview.scrollView(), [&] { return shownField(host, "再输入一次QQ号") != nullptr; });
    if (!typeInto(host, "再输入一次QQ号", QQNumber)) {
        return;
    }
    pictures.take("activity_join_form");
    if (!tapButton(host, "确认参加") || !waitUntil(host, [&] { return area->joiningView() != nullptr; })) {
        return;
    }
    pictures.take("activity_joining");
    if (!tapButton(host, "输入露米码") || !host.type(SellerCode) || !tapButton(host, "提交") ||
        !waitUntil(host, [&] { return host.findTextContaining("露米码填写正确") != nullptr; })) {
        return;
    }
    pictures.take("activity_code_right");
    if (host.tapText("确定") && waitUntil(host, [&] { return !area->qq_number().empty(); })) {
        pictures.take("activity_joined");
    }
}

// The organiser's activities the preview's header opens; true when they show.
bool pictureSellerActivities(Host& host, WalkPictures& pictures) {
    auto count = host.waitToShow([&] { return host.findTextContaining("活动:"); });
    if (!count || !host.tap(count)) {
        return false;
    }
    host.advance(1);
    auto list = expectScreen<WsAcListController>(host, "the seller's activities");
    if (!list || !waitUntil(host, [&] { return !list->acList_view()->isLoading(); })) {
        return false;
    }
    pictures.take("activity_seller_activities");
    return true;
}

} // namespace

std::vector<std::filesystem::path> walkActivityJoining(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    showRootPage(host, ActivitiesPage);
    auto root = stackDepth();
    auto screen = openActivityScreen(host);
    auto sellers = screen ? showSellersPage(host, *screen) : nullptr;
    if (!sellers) {
        popTo(host, root);
        return pictures.written();
    }
    if (auto preview = openPreview(host, OpenActivity)) {
        pictures.take("activity_preview");
        pictureSharePanel(host, pictures);
        pictureJoining(host, pictures, *preview);
        // The same seller's ended activity, from the seller's list.
        if (pictureSellerActivities(host, pictures)) {
            if (auto ended = openPreview(host, EndedActivity)) {
                pictures.take("activity_preview_ended");
                pictureScreenshotBrowser(host, pictures, *ended);
                pictureScreenshotPicker(host, pictures, *ended);
            }
        }
    }
    popTo(host, root);
    return pictures.written();
}

} // namespace headless
