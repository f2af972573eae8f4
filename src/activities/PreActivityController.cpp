/*
 * Shows a server page in a web view with a share button near the bottom, driven by the activity's
 * record and by the messages the page sends over its bridge. viewDidLoad picks the layout and asks
 * for the record; handleActivityInfo turns its times into a status, and activityStatus adds the
 * button and, if there is none yet, the web view. A "shareInfo" message fills m_shareData and
 * m_shareLink, which presentShareTextViewController reads later. Title, address and activity id
 * must be set before the view loads. Callbacks hold the screen weakly, so an answer that outlives
 * it is dropped.
 */
#include "PreActivityController.h"

#include "ActivityModel.h"
#include "ActivityShareInfo.h"
#include "AppConfig.h"
#include "CurrentUid.h"
#include "MMHTTPRequest.h"
#include "MMTimer.h"
#include "UIButton_Utils.h"
#include "UrlUtils.h"
#include "Utils.h"
#include "WsWebWithJS.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/services/JavascriptBridge.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* ActivityInfoPath = "WsApp/getActivityInfo";
constexpr const char* PageVersion = "0.0.3";
constexpr double ShareButtonHeight = 35;
// Measured from the view's bottom edge to the button's top, so with a height of 35 it leaves 7
// points under the button.
constexpr double ShareButtonBottomGap = 42;
// A finished page keeps the loading view a moment longer, so the page shows drawn.
constexpr double LoadingHideDelay = 0.1;

Color shareColor() {
    return Color::fromRGB(255, 148, 0);
}

// The seller's own activity list, shown while the activity is not online yet.
std::string ownActivityListURL(const std::string& activityId) {
    // Both ids are percent-encoded because they go into a query string, where a raw "&" would
    // begin another parameter.
    return AppConfig::shared()->apiRoot() +
           "Weitpl/redEnlpActivityList?inapp=2&no_list=1&zu_id=" + kit::percentEncode(activityId) +
           "&my_list=1&flag=3&user_id=" + kit::percentEncode(activity_user::currentUid());
}

} // namespace

// The title also selects the layout: isPreviewLayout compares it with PreviewTitle, and
// viewDidLoad acts on the result, so a title set after that comes too late to choose.
void PreActivityController::setTitleStr(std::string titleStr) {
    m_titleStr = std::move(titleStr);
    setTitle(m_titleStr);
}

void PreActivityController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(247, 247, 247));
    // The reserve has to be settled before getWebView runs, which takes it off the page's height
    // once, when the web view is made.
    m_bottomReserve = PreviewBottomReserve;
    if (!isPreviewLayout()) {
        m_bottomReserve = 0;
        view()->addSubview(getWebView());
        showLoading();
    }
    getActivityInfo();
}

void PreActivityController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // Another screen may have taken the shared timer meanwhile.
    if (m_countingDown) {
        // m_countingDown is set once a record turns out not to be online yet, so before that an
        // appearance leaves the timer alone.
        startCountDown();
    }
}

const std::shared_ptr<WebView>& PreActivityController::getWebView() {
    if (m_webView) {
        return m_webView;
    }
    double width = Screen::current().applicationFrame().width();
    // In a view 600 points high the preview's page gets 600 - 50 = 550 points and the button
    // starts at 558, clear of it. Without the reserve the page fills the view and the button,
    // added later, lies over it.
    m_webView = std::make_shared<WebView>(Rect{0, 0, width, view()->bounds().height() - m_bottomReserve});
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(Color::white());
    m_webView->setOpaque(false);
    WsWebWithJS::enableBridgeLogging();
    // The bridge comes first, so that no message or load of the page passes it by.
    auto weak = weakSelf<PreActivityController>();
    m_bridge = JavascriptBridge::bridgeForWebView(m_webView, weak,
                                                  [weak](const kit::Value& message, BridgeResponseCallback respond) {
                                                      if (auto screen = weak.lock()) {
                                                          screen->handleBridgeMessage(message, respond);
                                                      }
                                                  });
    m_webView->loadURL(m_urlString);
    return m_webView;
}

void PreActivityController::handleBridgeMessage(const kit::Value& message,
                                                const std::function<void(const kit::Value&)>& respond) {
    // The dispatcher gets the message before its shape is checked, so messages that are not
    // objects reach it too; the actions below need an object to read from.
    WsWebWithJS::sharedManager()->dealWebViewWithJS(message, m_webView);
    if (!message.is_object()) {
        return;
    }
    std::string action = kit::readText(message, "action");
    if (action == "checkVersion") {
        // The page may send a message without asking for an answer, which leaves the callback
        // empty; calling an empty std::function would throw.
        if (respond) {
            respond(PageVersion);
        }
    } else if (action == "shareInfo") {
        m_shareData = message;
        // The link is kept apart from m_shareData so that its short form can replace it without
        // touching the page's data. It must be stored before changeToShortUrl is called, because
        // the answer is accepted only while m_shareLink still equals the link sent.
        m_shareLink = kit::readText(message, "targetUrl");
        // Only the key counts, whatever the page sent with it.
        if (kit::hasMember(message, "shortUrl")) {
            changeToShortUrl(m_shareLink);
        }
    } else if (action == "alert" || action == "closeKeyboard") {
        if (Window* window = view()->window()) {
            window->endEditing();
        }
    }
}

// The long link is returned at once and stays the share link until the service answers, so sharing
// works in the meantime. An empty link is not sent.
std::string PreActivityController::changeToShortUrl(const std::string& link) {
    if (link.empty()) {
        return link;
    }
    UrlUtils::changeToShortUrl(link, [weak = weakSelf<PreActivityController>(), link](const std::string& url) {
        // A later "shareInfo" brought another link: this answer is for one no longer shared.
        if (auto screen = weak.lock(); screen && screen->m_shareLink == link) {
            screen->m_shareLink = url;
        }
    });
    return link;
}

void PreActivityController::getActivityInfo() {
    // Without an activity there is no record to ask for, and nothing to share.
    if (m_ac_id.empty()) {
        return;
    }
    auto weak = weakSelf<PreActivityController>();
    m_activityRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ActivityInfoPath,
                                                                MMHTTPRequest::pathForm({{"zu_id", m_ac_id}}), {}),
                            [weak](const MMReplyEnvelope& reply) {
                                if (auto screen = weak.lock()) {
                                    screen->handleActivityInfo(reply);
                                }
                            });
}

void PreActivityController::handleActivityInfo(const MMReplyEnvelope& reply) {
    // Only a reply that says it succeeded builds the screen: an error's leftovers would otherwise
    // make a record whose times enable sharing.
    bool accepted = reply.succeeded() && kit::hasMember(reply.reply(), "errno");
    std::shared_ptr<ActivityModel> record =
        accepted ? ActivityModel::jsonPaserOneActivityWithData(reply.reply()) : nullptr;
    if (!record) {
        // In the preview layout nothing is on screen yet, so the failure is told to the user; in
        // the other layout the page is already showing and stays as it is, without a share button.
        if (isPreviewLayout()) {
            showMessage(reply.messageOr("网络不给力，请稍后再试"));
        }
        return;
    }
    m_activity = record;
    double now = kit::AppContext::current().now();
    // The online time outranks the start time. With now = 1000, a start of 2000 gives
    // OnlineNotStarted, but an online time of 1500 turns that into NotOnline; an online time of
    // exactly 1000 counts as online.
    m_status = record->startTime > now ? OnlineNotStarted : Started;
    if (record->onlineTime > now) {
        m_status = NotOnline;
    }
    activityStatus();
}

void PreActivityController::activityStatus() {
    view()->addSubview(getShareBtn());
    if (m_status != NotOnline) {
        changeShareBtnStatus();
    } else {
        m_shareBtn->setBackgroundColor(Color::fromRGB(192, 192, 192));
        m_shareBtn->setEnabled(false);
        // This must precede getWebView, which loads m_urlString when it makes the web view. Where
        // the web view already exists, the page it shows is not replaced.
        m_urlString = ownActivityListURL(m_activity->zu_id);
        startCountDown();
        // Puts the remaining time on the button right away instead of waiting for the timer's next
        // call.
        refreshCountDownAction();
    }
    // The preview's page waits for the record (it may be the seller's own list); any other page
    // has been showing since the screen opened and stays under the button.
    if (!m_webView) {
        view()->addSubview(getWebView());
        showLoading();
    }
}

const std::shared_ptr<Button>& PreActivityController::getShareBtn() {
    if (m_shareBtn) {
        return m_shareBtn;
    }
    double width = view()->bounds().width();
    m_shareBtn = Button::make(ButtonType::Custom,
                              {15, view()->bounds().height() - ShareButtonBottomGap, width - 30, ShareButtonHeight});
    m_shareBtn->setCornerRadius(4);
    m_shareBtn->setTitle(ShareTitle);
    m_shareBtn->titleLabel()->setFont(Font::system(18));
    UIButton_Utils::addTarget(*m_shareBtn, [weak = weakSelf<PreActivityController>()](Control&) {
        if (auto screen = weak.lock()) {
            screen->shareAction();
        }
    });
    return m_shareBtn;
}

void PreActivityController::changeShareBtnStatus() {
    m_shareBtn->setBackgroundColor(shareColor());
    m_shareBtn->setTitle(ShareTitle);
    m_shareBtn->setEnabled(true);
}

// Registers the refresh with the shared timer at a one-second interval. The flag is what lets
// viewWillAppear register again after another screen has used the timer.
void PreActivityController::startCountDown() {
    m_countingDown = true;
    auto weak = weakSelf<PreActivityController>();
    MMTimer::sharedTimer()->setTargetAddTimeIntervalAction(weak, 1, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

void PreActivityController::refreshCountDownAction() {
    if (!m_activity || !m_shareBtn) {
        return;
    }
    // No text back means the wait is over, and the button becomes usable without a new request.
    // Later ticks set the same color, title and state again, which changes nothing.
    if (std::optional<std::string> left = Utils::cutDownStringWithEndTimeInterval(m_activity->onlineTime)) {
        m_shareBtn->setTitle("活动上线后才能分享 仅剩" + *left);
        return;
    }
    changeShareBtnStatus();
}

void PreActivityController::shareAction() {
    // The screen passes itself as the panel's delegate; the panel's choices come back through
    // dissmissShareView and presentShareTextViewController.
    m_sharePanel.show(weakSelf<PreActivityController>());
}

void PreActivityController::dissmissShareView() {
    m_sharePanel.dismiss();
}

void PreActivityController::presentShareTextViewController(int64_t shareType) {
    // Until the page has sent "shareInfo" there is nothing to share, and the choice is ignored.
    if (!m_shareData.is_object()) {
        return;
    }
    // The text is the title directly followed by the link, in its short form if that has arrived
    // by now.
    ActivityShareInfo::shareOrCopy(m_shareData, kit::readText(m_shareData, "title") + m_shareLink, shareType);
    shareActivityInfo();
}

void PreActivityController::shareActivityInfo() {
    if (m_activity) {
        ActivityShareInfo::shareActivityInfo(m_activity->activity_id);
    }
}

void PreActivityController::removeIndictoreView() {
    hideLoading();
}

void PreActivityController::didFinishLoad(WebView&) {
    auto weak = weakSelf<PreActivityController>();
    // The timer is a member, so the pending hide belongs to this screen, and the weak reference
    // covers a screen that is gone when it fires.
    m_loadingHide.start(kit::AppContext::current().loop(), LoadingHideDelay, false, [weak] {
        if (auto screen = weak.lock()) {
            screen->removeIndictoreView();
        }
    });
}

void PreActivityController::didFailLoad(WebView&, const WebError& error) {
    // A load replaced by a newer one: that one's end takes the loading view away.
    if (error.code == kit::HttpError::Cancelled) {
        return;
    }
    removeIndictoreView();
}
