/*
 * Turns page views and taps into local database counts, and ships them as signed form posts. A
 * count goes into whichever set the stored setting names; the timer tick flips that setting, reads
 * the other set, encodes it and posts it. The reply comes back through the request delegate calls,
 * where the tag separates count uploads from install reports. The set may flip again only after
 * the frozen one was accepted or found empty. Install reports take a separate path through an
 * archived list, from which each accepted answer can send another.
 */
#include "StatUtils.h"

#include "ActiviteModel.h"
#include "AppConfig.h"
#include "MMDBManager.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"
#include "PVModel.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Settings.h"
#include "kit/services/AnalyticsClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* ReceivingSetting = "StatCacheCat";
constexpr const char* ActDateKey = "ActDateTime";
// Two reports made within this many seconds are the same report to an answer.
constexpr int64_t ActDateTolerance = 1;

// True means new counts go to the cache set and the plain set is the one to upload; false means
// the reverse. Counting, freezing and erasing all read this one setting, so they agree as long as
// it changes only at the flip in statPVInfo.
bool cacheSetReceives() {
    return kit::AppContext::current().settings().boolForKey(ReceivingSetting);
}

std::string deviceIdentifier() {
    return Utils::getUUID().value_or("");
}

std::string buildVersion() {
    return AppConfig::shared()->appBuildVersion();
}

std::shared_ptr<PVModel> oneView(const std::string& pvID) {
    auto page = std::make_shared<PVModel>();
    page->pvID = pvID;
    page->pvCnt = 1;
    page->pvLastUdp = static_cast<int64_t>(kit::AppContext::current().now());
    return page;
}

std::string withoutSpacesAndLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
    return text;
}

} // namespace

std::shared_ptr<StatUtils> StatUtils::defStatUtils() {
    return kit::AppContext::current().shared<StatUtils>([] {
        auto stat = std::make_shared<StatUtils>();
        // This can't move into the constructor: weak_from_this gives an empty pointer until the
        // shared_ptr exists, and the timer's action would then do nothing.
        stat->startTimer();
        return stat;
    });
}

void StatUtils::start() {
    kit::AnalyticsClient::shared()->startWithAppKey(kit::AnalyticsClient::configuredAppKey());
}

void StatUtils::startTimer() {
    // The timer belongs to this object, so a strong capture would make a cycle that keeps both
    // alive.
    std::weak_ptr<StatUtils> weak = weak_from_this();
    m_timer.start(kit::AppContext::current().loop(), UploadInterval, true, [weak] {
        if (auto self = weak.lock()) {
            self->postPV();
        }
    });
}

std::string StatUtils::pvIDForChannel(int64_t tagId) {
    switch (tagId) {
    case 0:
        return "A01";
    case 46:
        return "A02";
    case 47:
        return "A03";
    case 48:
        return "A00";
    case 52:
        return "A04";
    default:
        return "A000";
    }
}

void StatUtils::cachePVStatWithPVID(const std::string& pvID) {
    if (pvID.empty()) {
        return;
    }
    auto db = MMDBManager::sharedManager();
    if (cacheSetReceives()) {
        db->insertOneCachePVModel(oneView(pvID));
    } else {
        db->insertOnePVModel(oneView(pvID));
    }
}

void StatUtils::cachePosStatWithPosID(const std::string& posID, const std::string& pvID) {
    if (posID.empty() || pvID.empty()) {
        return;
    }
    auto db = MMDBManager::sharedManager();
    bool cacheSet = cacheSetReceives();
    // A tap on a page not counted yet also counts as one view of it.
    if (!(cacheSet ? db->getOneCachePVModel(pvID) : db->getOnePVModel(pvID))) {
        cachePVStatWithPVID(pvID);
    }
    auto position = std::make_shared<PosModel>();
    position->pvID = pvID;
    position->posID = posID;
    position->posCnt = 1;
    position->posLastUdp = static_cast<int64_t>(kit::AppContext::current().now());
    if (cacheSet) {
        db->insertOneCachePosModel(position);
    } else {
        db->insertOnePosModel(position);
    }
}

void StatUtils::postPV() {
    statPVInfo();
}

void StatUtils::statPVInfo() {
    if (m_upload) {
        return; // the last upload has not been answered yet
    }
    kit::Settings& settings = kit::AppContext::current().settings();
    // With the setting false and no lock, the tick sets it to true and reads the plain set. If
    // that upload fails, the lock is still held, so the next tick skips the flip and reads the
    // same set again. Flipping there would mix new counts into the unsent ones.
    if (!m_statCacheLock) {
        m_statCacheLock = true;
        settings.setBool(ReceivingSetting, !settings.boolForKey(ReceivingSetting));
        settings.synchronize();
    }
    auto db = MMDBManager::sharedManager();
    std::vector<std::shared_ptr<PVModel>> frozen = cacheSetReceives() ? db->getComPVArray() : db->getCachePVArray();
    if (frozen.empty()) {
        // The flip stays, but the lock must go: otherwise no later tick would flip, and the counts
        // now gathering in the receiving set would never be sent.
        m_statCacheLock = false;
        return;
    }
    sendUpload(pagesPayload(frozen));
}

// A page "A01" with 3 views and 2 taps on "p1" becomes [{"A01":{"c":3,"pos":[{"p1":2}]}}] before
// the base64 step. The indented dump is stripped of every space, including any inside an id.
std::string StatUtils::pagesPayload(const std::vector<std::shared_ptr<PVModel>>& pages) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& page : pages) {
        nlohmann::json positions = nlohmann::json::array();
        for (const auto& position : page->posArray) {
            positions.push_back(nlohmann::json::object({{position->posID, position->posCnt}}));
        }
        list.push_back(nlohmann::json::object({{page->pvID, {{"c", page->pvCnt}, {"pos", positions}}}}));
    }
    return kit::base64Encode(withoutSpacesAndLineBreaks(list.dump(4)));
}

void StatUtils::sendUpload(const std::string& payload) {
    std::string imei = deviceIdentifier();
    std::string version = buildVersion();
    // The signature covers the same six values as the body below, so a field changed in one must
    // change in the other.
    std::string sign = createSign(
        {{"type", "pv"}, {"s", "ios"}, {"channel", "AppStore"}, {"imei", imei}, {"v", version}, {"p", payload}});
    m_upload = MMHTTPRequest::requestWithURL(AppConfig::shared()->statBase() + "/pv.php", weak_from_this());
    m_upload->setTag(UploadTag);
    // It goes out at every tick of the timer while views wait to be counted, answered or not.
    m_upload->setPeriodic(true);
    m_upload->setValueForHTTPHeaderField(sign, "sign");
    m_upload->setHTTPBody(MMHTTPRequest::formBody(
        {{"type", "pv"}, {"s", "ios"}, {"imei", imei}, {"v", version}, {"channel", "AppStore"}, {"p", payload}}));
    m_upload->startStatRequest();
}

void StatUtils::statActive() {
    std::string imei = deviceIdentifier();
    std::string version = buildVersion();
    auto report = std::make_shared<ActiviteModel>();
    report->urlString = AppConfig::shared()->statBase() + "/install.php";
    report->body = MMHTTPRequest::formBody(
        {{"type", "install"}, {"s", "vemt_iphone"}, {"imei", imei}, {"v", version}, {"channel", "AppStore"}});
    // The server checks the report with "s" = "ios" whatever the body says.
    report->signString =
        createSign({{"type", "install"}, {"s", "ios"}, {"channel", "AppStore"}, {"imei", imei}, {"v", version}});
    report->actInterval = static_cast<int64_t>(std::floor(kit::AppContext::current().now()));
    requestActiveWithActiviteModel(*report);

    std::vector<std::shared_ptr<ActiviteModel>> waiting = ActiviteModel::getActiviteData();
    waiting.push_back(report);
    ActiviteModel::keyedArchiverActiviteArray(waiting);
}

// Also resends archived reports, with the address, body and signature they were made with. The
// report's time travels on the request so that the answer can be matched to its archive entry.
void StatUtils::requestActiveWithActiviteModel(const ActiviteModel& report) {
    auto request = MMHTTPRequest::requestWithURL(report.urlString, weak_from_this());
    request->setTag(InstallTag);
    request->setOtherInfo(kit::Value{{ActDateKey, report.actInterval}});
    request->setValueForHTTPHeaderField(report.signString, "sign");
    request->setHTTPBody(report.body);
    request->startStatRequest();
}

// The names only set the order. For an upload that is channel, imei, p, s, type, v, so the hashed
// text runs prefix, "AppStore", imei, payload, "ios", "pv", version, suffix.
std::string StatUtils::createSign(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::pair<std::string, std::string>> sorted = fields;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto config = AppConfig::shared();
    std::string text = config->value("stat_sign_prefix");
    for (const auto& field : sorted) {
        text += field.second;
    }
    text += config->value("stat_sign_suffix");
    return kit::md5HexUpper(text);
}

void StatUtils::requestDidFinishLoading(MMHTTPRequest& request) {
    if (request.tag() == UploadTag) {
        finishUpload(request);
    } else if (request.tag() == InstallTag) {
        finishInstallReport(request);
    }
}

void StatUtils::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    // The frozen set stays and goes out again at the next tick; a waiting install report waits
    // for the next answered one.
    if (request.tag() == UploadTag) {
        // Lets the next tick pass the check at the top of statPVInfo; the lock stays set, so no
        // flip happens.
        m_upload.reset();
    }
}

void StatUtils::finishUpload(MMHTTPRequest& request) {
    m_upload.reset();
    if (!MMReplyEnvelope::read(request).succeeded()) {
        return;
    }
    // The setting hasn't changed since the freeze, because the lock was held, so it still tells
    // the two sets apart. Releasing the lock afterwards allows the next flip.
    MMDBManager::sharedManager()->eraseTableStaTable(cacheSetReceives());
    m_statCacheLock = false;
}

void StatUtils::finishInstallReport(MMHTTPRequest& request) {
    if (!MMReplyEnvelope::read(request).succeeded()) {
        return;
    }
    int64_t answered = kit::readInteger(request.otherInfo(), ActDateKey);
    std::vector<std::shared_ptr<ActiviteModel>> waiting = ActiviteModel::getActiviteData();
    // An answer for time 1000 matches an entry of 1001 but not 1002, and only the first match is
    // removed.
    auto found = std::find_if(waiting.begin(), waiting.end(), [answered](const auto& report) {
        return std::llabs(report->actInterval - answered) <= ActDateTolerance;
    });
    if (found != waiting.end()) {
        waiting.erase(found);
        ActiviteModel::keyedArchiverActiviteArray(waiting);
    }
    // One accepted answer sends one more report: with 1000 and 5000 waiting, the answer to 5000
    // sends 1000, whose own answer empties the list.
    if (!waiting.empty()) {
        requestActiveWithActiviteModel(*waiting.front());
    }
}
