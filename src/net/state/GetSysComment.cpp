/*
 * Fetches the server's system notice and turns it into an alert, stored settings or a go-ahead for
 * the app. `getSysComment` sends a signed request and `dealData` picks the path by the notice's
 * "level": 3 or null is an announcement, 2 an upgrade, 1 an order to quit. Each alert carries a
 * tag, by which `mmAlertView` knows what was answered. `m_alertShow` is set when an alert shows
 * and cleared by its answer; until then further replies are not acted on. The upgrade state lives
 * in the settings, so it outlasts a launch.
 */
#include "GetSysComment.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMNetworkNotifcator.h"
#include "MMReplyEnvelope.h"
#include "MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Application.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* SysAlertPicture = "alert_image.png";

void setBoolAndWrite(const char* key, bool value) {
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setBool(key, value);
    settings.synchronize();
}

// Splits at each dot and keeps the leading digits of each part: "2.10b.3" gives 2, 10 and 3. An
// empty text gives the single part 0.
std::vector<int64_t> versionParts(std::string_view version) {
    std::vector<int64_t> parts;
    size_t start = 0;
    while (true) {
        size_t end = version.find('.', start);
        std::string_view part =
            version.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        int64_t value = 0;
        for (char c : part) {
            // The limit is tested before the next digit is added, so a part can grow to 1000000009
            // at most and a very long one is cut short instead of overflowing.
            if (c < '0' || c > '9' || value > 100000000) {
                break;
            }
            value = value * 10 + (c - '0');
        }
        parts.push_back(value);
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Only web links may come from the server: any other scheme would hand the user to an app the
// reply chose.
bool isWebLink(const std::string& link) {
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
}

} // namespace

std::shared_ptr<GetSysComment> GetSysComment::shareSysComment() {
    return kit::AppContext::current().shared<GetSysComment>();
}

void GetSysComment::getSysComment() {
    kit::AppContext& app = kit::AppContext::current();
    auto config = AppConfig::shared();
    char timestamp[32];
    std::snprintf(timestamp, sizeof timestamp, "%.0f", app.now());
    kit::HttpRequest request;
    request.url = config->apiRoot() + "Basis/getSystemNotice/sys_type/2";
    request.timeoutSeconds = 10;
    // The signature covers the same timestamp text that the header carries, so both must come from
    // one reading of the clock.
    request.headers = {
        {"timestamp", timestamp},
        {"sign", kit::sha1Hex(config->value("notice_sign_prefix") + timestamp + config->value("notice_sign_suffix"))}};
    // This object keeps the task, so the callbacks hold it weakly; a strong pointer could make the
    // two keep each other alive.
    std::weak_ptr<GetSysComment> weak = weak_from_this();
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [weak](const kit::HttpResponse& response, std::string body) {
        if (auto self = weak.lock()) {
            self->m_request.reset();
            self->dealData(body, response.statusCode);
        }
    };
    callbacks.onFail = [weak](const kit::HttpError&) {
        if (auto self = weak.lock()) {
            self->m_request.reset();
            MMNetworkNotifcator::sharedNotifcator()->setNetStatus(0);
        }
    };
    m_request = kit::HttpClient::shared()->send(request, std::move(callbacks));
}

void GetSysComment::dealData(std::string_view data, int statusCode) {
    // Cleared on every reply; the upgrade alert and the answer that puts an upgrade off set it
    // again.
    setBoolAndWrite("Update", false);
    if (m_alertShow) {
        return;
    }
    MMReplyEnvelope reply = MMReplyEnvelope::fromReply(statusCode, data);
    // A refusal or a broken reply must not hold the app up, so it goes on as if there were no
    // notice.
    if (!reply.succeeded()) {
        runContinue();
        return;
    }
    if (!reply.data().is_object()) {
        runContinue();
        setBoolAndWrite("Update", false);
        return;
    }
    const kit::Value& notice = reply.data();
    std::string title = kit::readText(notice, "title", "提示");
    std::string content = kit::readText(notice, "content", "");
    const kit::Value* level = kit::member(notice, "level");
    if (!level) {
        return; // no level reads as 0: nothing to do
    }
    // The null test stands first, so a null level is an announcement whatever number it would read
    // as.
    if (level->is_null() || kit::readInteger(notice, "level") == 3) {
        handleNotice(notice, title, content);
    } else if (kit::readInteger(notice, "level") == 2) {
        handleUpgrade(notice, title, content);
    } else if (kit::readInteger(notice, "level") == 1) {
        // The one answer quits: the back leaves the order up.
        showAlert(title, content, "退出", "", MMCustomAlertView::Cancel::None, StopTag);
    }
}

void GetSysComment::handleNotice(const kit::Value& data, const std::string& title, const std::string& content) {
    kit::Settings& settings = kit::AppContext::current().settings();
    if (!kit::isNull(kit::member(data, "upgrade_value"))) {
        int64_t value = kit::readInteger(data, "upgrade_value");
        // An announcement shows once: its number must be above the last one shown. With 7 stored,
        // 7 stays silent, while 8 is shown and stored.
        if (value > settings.integerForKey("gonggao")) {
            showAlert(title, content, "知道了", "", MMCustomAlertView::Cancel::Left, NoticeTag);
            settings.setInteger("gonggao", value);
            settings.synchronize();
        }
    }
    runContinue();
}

void GetSysComment::handleUpgrade(const kit::Value& data, const std::string& title, const std::string& content) {
    kit::Settings& settings = kit::AppContext::current().settings();
    auto config = AppConfig::shared();
    std::string link = kit::readText(data, "upgrade_url", config->appStoreUrl());
    std::string force = kit::readText(data, "force_upgrade_value", "");
    std::string current = config->appVersion();
    // Without a forced version the empty text reads as 0, and no version is lower than 0, so
    // nothing is forced.
    if (updateWithCurVersion(current, force)) {
        // The app stays behind the alert: nothing goes on.
        showUpgradeAlert(title, content, link, true);
        return;
    }
    std::string latest = kit::readText(data, "upgrade_value", "");
    // An optional upgrade does not block: the app goes on first, and the alert, if one is due,
    // comes on top.
    runContinue();
    if (!updateWithCurVersion(current, latest)) {
        return;
    }
    // Read before it is overwritten, because the reminder depends on the version remembered from
    // an earlier notice.
    std::string previous = settings.stringForKey("latestUpdate");
    settings.setString("latestUpdate", latest);
    settings.synchronize();
    bool remind;
    if (!previous.empty()) {
        // Each new version is offered anew: with 2.1 remembered, 2.2 brings the alert, and the
        // next notice of 2.2 stays silent.
        remind = updateWithCurVersion(previous, latest);
        setBoolAndWrite("UpdateRe", true);
    } else {
        // No version is remembered, so the stored flag decides; putting an upgrade off sets it to
        // false.
        remind = settings.boolForKey("UpdateRe");
    }
    if (remind) {
        showUpgradeAlert(title, content, link, false);
    }
}

void GetSysComment::showUpgradeAlert(const std::string& title, const std::string& content, const std::string& link,
                                     bool force) {
    setBoolAndWrite("Update", true);
    // The link and the force flag travel with the alert, so `answerUpgrade` needs no state of this
    // object.
    kit::Value info = {{"upgradeUrl", link}, {"force", force}};
    // "以后再说" puts the upgrade off; the forced prompt's "退出" quits, so the back leaves it up.
    auto cancel = force ? MMCustomAlertView::Cancel::None : MMCustomAlertView::Cancel::Left;
    showAlert(title, content, force ? "退出" : "以后再说", "去更新", cancel, UpgradeTag, &info);
}

void GetSysComment::showAlert(const std::string& title, const std::string& content, const std::string& left,
                              const std::string& right, MMCustomAlertView::Cancel cancel, int64_t tag,
                              const kit::Value* otherInfo) {
    auto alert = MMCustomAlertView::initWithTitle(title, content, left, right, SysAlertPicture, {0, 0}, cancel);
    alert->setDelegate(weak_from_this());
    alert->setATag(tag);
    if (otherInfo) {
        alert->setOtherInfo(*otherInfo);
    }
    alert->show();
    m_alertShow = true;
}

void GetSysComment::runContinue() {
    kit::AppContext::current().notifications().post("GetData", true);
    if (MMUserInfoManager::sharedPaser()->curUserInfo()) {
        MMUserInfoManager::sharedPaser()->getUserInfo();
    }
}

void GetSysComment::mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) {
    // Cleared before the tag is looked at, so an announcement, which needs nothing more, also
    // makes room for the next alert.
    m_alertShow = false;
    if (alert.aTag() == UpgradeTag) {
        answerUpgrade(alert, buttonIndex);
    } else if (alert.aTag() == StopTag) {
        AppDelegate::exitApplication();
    }
}

void GetSysComment::answerUpgrade(const MMCustomAlertView& alert, int64_t buttonIndex) {
    kit::Settings& settings = kit::AppContext::current().settings();
    const kit::Value& info = alert.otherInfo();
    if (buttonIndex == 0) {
        if (kit::readFlag(info, "force")) {
            AppDelegate::exitApplication();
        } else {
            settings.setBool("UpdateRe", false);
            settings.setBool("Update", true);
            settings.synchronize();
        }
        return;
    }
    std::string link = kit::readText(info, "upgradeUrl");
    // An empty link fails the test as well and gives way to the store page.
    if (!isWebLink(link)) {
        link = AppConfig::shared()->appStoreUrl();
    }
    settings.setString("UpgradeUrl", link);
    // With the version forgotten, the next optional notice goes by "UpdateRe" instead of comparing
    // versions.
    settings.setString("latestUpdate", "");
    settings.synchronize();
    kit::ui::Application::shared().openURL(link);
}

bool GetSysComment::updateWithCurVersion(std::string_view current, std::string_view compared) {
    std::vector<int64_t> first = versionParts(current);
    std::vector<int64_t> second = versionParts(compared);
    size_t count = std::max(first.size(), second.size());
    // Padding with zeros makes "2.1" equal to "2.1.0". The parts compare as numbers, so "2.9" is
    // lower than "2.10".
    first.resize(count, 0);
    second.resize(count, 0);
    for (size_t at = 0; at < count; ++at) {
        if (first[at] != second[at]) {
            return first[at] < second[at];
        }
    }
    return false;
}
