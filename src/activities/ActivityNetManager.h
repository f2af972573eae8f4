#pragma once
// The one sender of what a user does to an activity: rate it, report it, fetch the report reasons,
// join it with a QQ number, enter the seller's code and note that the seller's WeChat id was
// copied. It shows the outcome in its own alerts, hands each reply to the caller that sent the
// request, and tells the preview screen ("kGetActivityInfo") and the activity lists
// ("krefreshActivityList") when the user's standing in an activity changed.

#include "MMCustomAlertView.h"
#include "MMHTTPRequest.h"
#include "MMHTTPRequestDelegate.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ActivityNetManager : public MMHTTPRequestDelegate,
                           public MMCustomAlertViewDelegate,
                           public std::enable_shared_from_this<ActivityNetManager> {
public:
    // Receives the decoded reply of its own request; a code request's caller receives the reply's
    // "data" once the user has closed the congratulation. Capture the caller weakly.
    using Result = std::function<void(const kit::Value&)>;

    enum Tag : int64_t {
        ScoreTag = 0,
        ReportTag = 1,
        ReportInfoTag = 2,
        JoinTag = 3,
        CodeTag = 4,
        CopyTag = 5,
        WrongCodeTag = 111,
    };

    // Posted with no object after a join or a correct code.
    static constexpr const char* kGetActivityInfo = "kGetActivityInfo";
    // Posted right after it with the new status as an int64_t (1 after a join, 5 after a code); its
    // userInfo names the activity by the id the request sent: {"zu_id": ...} or {"ac_id": ...}.
    static constexpr const char* krefreshActivityList = "krefreshActivityList";

    static std::shared_ptr<ActivityNetManager> sharedManager();
    ~ActivityNetManager() override;

    void userScoreWsWithAcId(const std::string& acId, int64_t score, Result result = {});
    void userReportWsWithAcId(const std::string& acId, const std::string& content, Result result = {});
    void getReportInfo(Result result = {});
    void userJoinEventWithAcId(const std::string& zuId, const std::string& qqNumber, Result result = {});
    void inputCodeWithAcid(const std::string& acId, const std::string& code, Result result = {});
    void usercopyWxIdWithAcId(const std::string& acId, const std::string& qqNumber, Result result = {});

    // Who the activity requests speak for: the logged-in user's "uid", else the device identifier.
    static std::string currentIdentity();
    void getUID();
    const std::string& uid() const { return m_uid; }
    // The "data" of the last correct code ("qun_number": the chat group); JSON null before one.
    const kit::Value& qq_number() const;

    // The app's own alert with one "确定" button and this manager as delegate.
    void showAlertWithTitle(const std::string& title, const std::string& content, int64_t tag);
    // The system alert with one "确定" button.
    static void showAlertViewWithTitle(const std::string& title, const std::string& content);

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    // Requests sent and not yet answered.
    size_t requestsInFlight() const { return m_pending.size(); }

private:
    struct Pending {
        std::shared_ptr<MMHTTPRequest> request;
        Result result;
        // The id the request named its activity by, with the name it went out under.
        std::string idKey;
        std::string id;
    };
    struct CodeConfirmation {
        std::weak_ptr<MMCustomAlertView> alert;
        std::shared_ptr<const kit::Value> data;
        Result result;
    };

    void send(Tag tag, bool post, const std::string& path, const MMHTTPRequest::Pairs& pairs, Result result,
              std::string idKey = {}, std::string id = {});
    std::optional<Pending> takePending(const MMHTTPRequest& request);
    void handleReply(Tag tag, const kit::Value& reply, Pending& pending);
    void handleJoined(const Pending& pending);
    void handleCode(const kit::Value& reply, const Pending& pending);
    void postStandingChanged(int64_t status, const Pending& pending);

    std::string m_uid;
    std::shared_ptr<const kit::Value> m_qqNumber;
    std::vector<Pending> m_pending;
    std::vector<CodeConfirmation> m_confirmations;
};
