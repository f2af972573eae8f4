#pragma once
// Counts page views and taps on places of a page in the local database and uploads the counts to
// the app's statistics server every 10 seconds; reports every activation of the app ("install")
// and keeps unanswered reports until a later answer lets them go out again. Screens count through
// the shared instance; start-up starts the usage-analytics client.
//
// Counts go to one of two sets while the other is frozen for the upload (the setting
// "StatCacheCat" says which receives). A frozen set is erased only once the server has accepted
// it, and only one upload is in flight: a failed upload is sent again at the next tick.

#include "MMHTTPRequestDelegate.h"

#include "kit/base/Timer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ActiviteModel;

class StatUtils : public MMHTTPRequestDelegate, public std::enable_shared_from_this<StatUtils> {
public:
    static constexpr double UploadInterval = 10.0;
    static constexpr int64_t InstallTag = 0;
    static constexpr int64_t UploadTag = 1;

    // The one instance; making it starts the 10-second upload timer.
    static std::shared_ptr<StatUtils> defStatUtils();
    // Starts the usage-analytics client with the app's key.
    static void start();

    void cachePVStatWithPVID(const std::string& pvID);
    // The page id of a goods list of a channel or tag: "A01", "A02", "A03", "A00", "A04" for the
    // ids 0, 46, 47, 48, 52; "A000" for any other.
    static std::string pvIDForChannel(int64_t tagId);
    void cachePosStatWithPosID(const std::string& posID, const std::string& pvID);
    // Sends the install report and keeps it until its answer arrives.
    void statActive();
    // The timer's action.
    void postPV();

    // The statistics signature of named values: the values in the names' character order, wrapped
    // in the configured prefix and suffix, as MD5 in upper-case hexadecimal.
    static std::string createSign(const std::vector<std::pair<std::string, std::string>>& fields);
    // The compact JSON of the pages and their positions, in standard base64.
    static std::string pagesPayload(const std::vector<std::shared_ptr<class PVModel>>& pages);

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    // A frozen set waits to be accepted (sent, or to be sent again at the next tick).
    bool isUploading() const { return m_statCacheLock; }
    // An upload waits for the server's answer.
    bool hasUploadInFlight() const { return m_upload != nullptr; }

private:
    void startTimer();
    void statPVInfo();
    void sendUpload(const std::string& payload);
    void finishUpload(MMHTTPRequest& request);
    void finishInstallReport(MMHTTPRequest& request);
    void requestActiveWithActiviteModel(const ActiviteModel& report);

    kit::Timer m_timer;
    // An upload of the frozen set is under way (sent and not yet accepted).
    bool m_statCacheLock = false;
    // The upload waiting for its answer; no second one goes out meanwhile.
    std::shared_ptr<MMHTTPRequest> m_upload;
};
