#pragma once
// Asks the API server, each time the app becomes active, for the system notice: a one-time
// announcement, an optional or forced upgrade, or an order to stop using the app. Shows the
// matching alert, remembers what was shown and the upgrade link, and when nothing blocks the app
// lets it go on: "GetData" is posted and the current user refreshed.

#include "MMCustomAlertView.h"

#include "kit/base/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace kit {
class HttpTask;
}

class GetSysComment : public MMCustomAlertViewDelegate, public std::enable_shared_from_this<GetSysComment> {
public:
    static constexpr int64_t StopTag = 1;
    static constexpr int64_t UpgradeTag = 2;
    static constexpr int64_t NoticeTag = 3;

    static std::shared_ptr<GetSysComment> shareSysComment();

    // Sends the notice request; a transport failure marks the network as down.
    void getSysComment();
    // Handles a reply body of the notice request.
    void dealData(std::string_view data, int statusCode = 200);
    // The app goes on: "GetData" with YES, and the user record is refreshed when one is stored.
    void runContinue();
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    // True when the dotted version `current` is lower than `compared`; a missing part counts as 0,
    // each part by its leading digits.
    static bool updateWithCurVersion(std::string_view current, std::string_view compared);

    bool alertShow() const { return m_alertShow; }

private:
    void handleNotice(const kit::Value& data, const std::string& title, const std::string& content);
    void handleUpgrade(const kit::Value& data, const std::string& title, const std::string& content);
    void showUpgradeAlert(const std::string& title, const std::string& content, const std::string& link, bool force);
    void showAlert(const std::string& title, const std::string& content, const std::string& left,
                   const std::string& right, MMCustomAlertView::Cancel cancel, int64_t tag,
                   const kit::Value* otherInfo = nullptr);
    void answerUpgrade(const MMCustomAlertView& alert, int64_t buttonIndex);

    bool m_alertShow = false;
    std::shared_ptr<kit::HttpTask> m_request;
};
