#include "ActivitiesWalk.h"

#include "ActivityWalkSteps.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "activities/ActivityEndView.h"
#include "activities/ActivityListView.h"
#include "activities/NotAcView.h"
#include "activities/ReportController.h"
#include "activities/StarView.h"
#include "activities/StarsView.h"
#include "activities/WsAcListController.h"
#include "net/AppConfig.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Value.h"
#include "kit/ui/PlaceholderTextView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace headless {

namespace {

// A page under the navigation bar.
constexpr double PageWidth = 320;
constexpr double PageHeight = 504;
// The local server's seller with an online and an ended activity.
constexpr const char* SellerWithActivities = "501";

// Waits for the first page; true when the list shows cards or its placeholder (not a failure).
bool waitForList(Host& host, const ActivityListView& list) {
    host.waitFor([&] { return !list.isLoading(); });
    host.advance(1);
    return !list.dataSource().empty() || list.shownPlaceholder();
}

// A list of all sellers as its creator sets it up: `status` starts the first load.
void pictureList(Host& host, WalkPictures& pictures, int64_t status, const std::string& name) {
    auto list = ActivityListView::initWithFrame({0, 0, PageWidth, PageHeight});
    pushHolding(host, list, "活动");
    list->setStatus(status);
    if (waitForList(host, *list)) {
        pictures.take(name);
    }
}

void pictureSellerActivityList(Host& host, WalkPictures& pictures, const std::string& uid, int64_t count,
                               const std::string& name) {
    auto sellerList = std::make_shared<WsAcListController>();
    sellerList->setUid(uid);
    sellerList->setAc_count(count);
    pushScreen(host, sellerList);
    if (sellerList->acList_view() && waitForList(host, *sellerList->acList_view())) {
        pictures.take(name);
    }
}

// The ended activity 7003 of seller 501 with the server's two screenshots, before and after the
// user rated it.
std::shared_ptr<ActivityEndView> pictureEnded(Host& host, WalkPictures& pictures, int64_t myScore,
                                              const std::string& name) {
    auto ended = ActivityEndView::initWithFrame({0, 0, PageWidth, 388});
    pushHolding(host, ended, "活动已结束");
    ended->setActivity_id("7003");
    ended->setWs_id(SellerWithActivities);
    std::string base = AppConfig::shared()->assetBase();
    kit::Value info = {
        {"my_score", myScore},
        {"screen_list", kit::Value::array({base + "/static/goods/1.png", base + "/static/goods/2.png"})}};
    ended->setScoreInfo_dic(info);
    host.advance(1);
    pictures.take(name);
    return ended;
}

// A rating of four stars sent from the ended activity's area.
void pictureRating(Host& host, WalkPictures& pictures, const ActivityEndView& ended) {
    const auto& stars = ended.starsView()->starViewArr();
    if (!stepDone(host, stars.size() >= 4, "activity rating: fewer than four stars show")) {
        return;
    }
    if (!stepDone(host, host.tap(stars[3]), "activity rating: the fourth star did not take the tap")) {
        return;
    }
    if (tapButton(host, "提交评分") && waitUntil(host, [&] { return host.isShowing("评分成功"); })) {
        pictures.take("activity_rating_sent");
        host.tapText("确定");
        host.advance(1);
    }
}

// The report reasons of the ended activity's "举报", and the form its "其他" opens.
void pictureReport(Host& host, WalkPictures& pictures) {
    if (!tapButton(host, "举报") || !waitUntil(host, [&] { return host.isShowing("其他"); })) {
        return;
    }
    pictures.take("activity_report_reasons");
    if (!stepDone(host, host.tapText("其他"), "activity report: \"其他\" took no tap")) {
        return;
    }
    host.advance(1);
    auto report = expectScreen<ReportController>(host, "activity report: the report form");
    if (!report || !stepDone(host, host.tap(report->textView()) && host.type("活动结束一天了还没有发红包"),
                             "activity report: the form took no typing")) {
        return;
    }
    pictures.take("activity_report");
    if (tapButton(host, "确认提交") && waitUntil(host, [&] { return host.isShowing("提交成功"); })) {
        pictures.take("activity_report_sent");
        host.tapText("确定");
        host.advance(1);
    }
}

} // namespace

std::vector<std::filesystem::path> walkActivities(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    if (!showRootPage(host, ActivitiesPage)) {
        return {};
    }
    auto root = stackDepth();
    pictureList(host, pictures, 0, "activities_in_progress");
    popTo(host, root);
    pictureList(host, pictures, 1, "activities_all");
    popTo(host, root);
    pictureSellerActivityList(host, pictures, SellerWithActivities, 2, "activities_of_seller");
    popTo(host, root);
    if (auto ended = pictureEnded(host, pictures, 0, "activity_ended")) {
        pictureRating(host, pictures, *ended);
        pictureReport(host, pictures);
    }
    popTo(host, root);
    pictureEnded(host, pictures, 4, "activity_ended_rated");
    popTo(host, root);
    return pictures.written();
}

} // namespace headless
