#pragma once
// A server page about one red-envelope activity with a share button under it. The page talks to the
// app through its bridge: every message goes first to the web-page dispatcher; this screen answers
// the version question, keeps the share data the page hands over (and asks the shortening service
// for a short form of its link) and hides the keyboard on request. The activity's record comes from
// the server: until the activity is online the share button is grey and counts down to that moment.
//
// The title "预览红包活动" selects the preview layout: the page (the seller's own activity list while
// the activity is not online) appears only once the record is in, above a 50-point strip for the
// button. Opened by the dispatcher's "newPage" and by the pushed "赚体力" page.

#include "ActivitySharePanel.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "ShareViewDelegate.h"

#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/services/WebView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ActivityModel;

namespace kit::ui {
class Button;
class JavascriptBridge;
} // namespace kit::ui

class PreActivityController : public MMViewController, public ShareViewDelegate, public kit::ui::WebViewDelegate {
public:
    static constexpr const char* PreviewTitle = "预览红包活动";
    static constexpr const char* ShareTitle = "分享红包活动";
    static constexpr double PreviewBottomReserve = 50;

    // Where the activity stands by its record's times.
    enum Status : uint64_t {
        NotOnline = 0,
        OnlineNotStarted = 1,
        Started = 2,
    };

    // Also the screen's title.
    void setTitleStr(std::string titleStr);
    const std::string& titleStr() const { return m_titleStr; }
    void setUrlString(std::string urlString) { m_urlString = std::move(urlString); }
    const std::string& urlString() const { return m_urlString; }
    // The activity's id, sent as "zu_id" for its record; without one no record is asked for.
    void setAc_id(std::string acId) { m_ac_id = std::move(acId); }
    const std::string& ac_id() const { return m_ac_id; }
    uint64_t status() const { return m_status; }
    void setStatus(uint64_t status) { m_status = status; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The web view and its bridge, made once; it starts loading `urlString` when made.
    const std::shared_ptr<kit::ui::WebView>& getWebView();
    const std::shared_ptr<kit::ui::Button>& getShareBtn();
    void getActivityInfo();
    void changeShareBtnStatus();
    void refreshCountDownAction();
    void shareAction();
    // Starts shortening `link`; the short link replaces the share link when it comes. Returns `link`.
    std::string changeToShortUrl(const std::string& link);
    void shareActivityInfo();
    void removeIndictoreView();

    void dissmissShareView() override;
    void presentShareTextViewController(int64_t shareType) override;

    void didFinishLoad(kit::ui::WebView& webView) override;
    void didFailLoad(kit::ui::WebView& webView, const kit::ui::WebError& error) override;

    // What the screen holds now.
    const std::shared_ptr<ActivityModel>& activity() const { return m_activity; }
    const kit::Value& shareData() const { return m_shareData; }
    const std::string& shareLink() const { return m_shareLink; }
    bool isSharePanelShown() const { return m_sharePanel.isShown(); }
    bool isLoadingRecord() const { return m_activityRequest.isRunning(); }

private:
    bool isPreviewLayout() const { return m_titleStr == PreviewTitle; }
    void handleActivityInfo(const MMReplyEnvelope& reply);
    // Builds the screen once the record is in.
    void activityStatus();
    void startCountDown();
    void handleBridgeMessage(const kit::Value& message, const std::function<void(const kit::Value&)>& respond);

    std::string m_titleStr;
    std::string m_urlString;
    std::string m_ac_id;
    uint64_t m_status = NotOnline;
    double m_bottomReserve = PreviewBottomReserve;
    bool m_countingDown = false;
    std::shared_ptr<ActivityModel> m_activity;
    kit::Value m_shareData;
    std::string m_shareLink;
    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<kit::ui::JavascriptBridge> m_bridge;
    std::shared_ptr<kit::ui::Button> m_shareBtn;
    ActivitySharePanel m_sharePanel;
    MMRequestSlot m_activityRequest;
    kit::Timer m_loadingHide;
};
