/*
 * Composes what an activity is shared with and carries out the choice made on the share panel.
 * shareInfo joins the text, picture name and link into one value, and shareOrCopy hands that value
 * to the share service unless the link is to be copied. Nothing is kept between calls. Reporting
 * the share to the server is a separate step that shareOrCopy doesn't take.
 */
#include "ActivityShareInfo.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "OpenOAuthManager.h"
#include "Utils.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

namespace {

constexpr const char* ShareReportPath = "WsApp/shareActivity";

} // namespace

std::string ActivityShareInfo::getImageUrlWithMoney(int64_t money) {
    // Integer division rounded up: 41 gives 4 + 1 = 5 and so hongbao_50, while 40 has no remainder
    // and gives hongbao_40.
    int64_t tens = money / 10 + (money % 10 != 0 ? 1 : 0);
    return "local://hongbao_" + std::to_string(tens) + "0";
}

std::string ActivityShareInfo::shareText(int64_t money, double startTime) {
    return "【露米】给你发个" + std::to_string(money) + "块钱红包，" + Utils::getTimeIndex(startTime) + " 开抢 ";
}

std::string ActivityShareInfo::shareLink(const std::string& activityId, const std::string& organiserUid) {
    // Both ids are encoded so that a character such as & can't end its parameter early.
    return AppConfig::shared()->apiRoot() +
           "Weitpl/redEnlpActivityList?inapp=1&no_list=1&zu_id=" + kit::percentEncode(activityId) +
           "&my_list=1&flag=2&ac_uid=" + kit::percentEncode(organiserUid);
}

kit::Value ActivityShareInfo::shareInfo(int64_t money, double startTime, const std::string& activityId,
                                        const std::string& organiserUid) {
    std::string text = shareText(money, startTime);
    kit::Value info = kit::Value::object();
    info["title"] = text;
    info["content"] = text;
    info["imageUrl"] = getImageUrlWithMoney(money);
    info["targetUrl"] = shareLink(activityId, organiserUid);
    return info;
}

void ActivityShareInfo::shareOrCopy(const kit::Value& shareInfo, const std::string& copyText, int64_t shareType) {
    if (shareType == CopyLinkType) {
        Utils::copyToPasteboard(copyText, true);
        return;
    }
    OpenOAuthManager::sharedManager()->shareActivity(shareInfo, shareType);
}

void ActivityShareInfo::shareActivityInfo(const std::string& activityId) {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ShareReportPath,
                                                       MMHTTPRequest::pathForm({{"ac_id", activityId}}), {});
    request->startRequest();
}
