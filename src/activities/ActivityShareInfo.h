#pragma once
// What a red-envelope activity is shared with, for the two screens that offer the share panel on
// an activity (the activity preview and the web preview): the share text, link and picture name of
// an activity, the copy-or-share step that follows a choice on the panel, and the share count
// that the server keeps per activity.

#include "kit/base/Value.h"

#include <cstdint>
#include <string>

class ActivityShareInfo {
public:
    // The share type of "复制链接": the host copies instead of calling the share service.
    static constexpr int64_t CopyLinkType = 207;

    // "local://hongbao_<n>0", n the money in tens of yuan rounded up: 1 to 10 yuan give
    // local://hongbao_10, 95 gives local://hongbao_100, 0 gives local://hongbao_00. The share
    // service turns it into a picture of the app's bundle.
    static std::string getImageUrlWithMoney(int64_t money);
    // "【露米】给你发个<money>块钱红包，<day-relative start> 开抢 " (ending in a blank).
    static std::string shareText(int64_t money, double startTime);
    // The activity's page in the activity list, opened from a share.
    static std::string shareLink(const std::string& activityId, const std::string& organiserUid);
    // {"title", "content", "imageUrl", "targetUrl"} of an activity.
    static kit::Value shareInfo(int64_t money, double startTime, const std::string& activityId,
                                const std::string& organiserUid);

    // Copy link (207) puts `copyText` on the pasteboard with the toast; any other type goes to the
    // share service with `shareInfo`.
    static void shareOrCopy(const kit::Value& shareInfo, const std::string& copyText, int64_t shareType);
    // Tells the server that the activity was shared ("WsApp/shareActivity"); nobody waits for it.
    static void shareActivityInfo(const std::string& activityId);
};
