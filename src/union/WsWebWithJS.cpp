// Reading the pages' messages: which action or type a message names and what it hands over.
#include "WsWebWithJS.h"

#include "account/OpenOAuthManager.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/services/JavascriptBridge.h"
#include "kit/services/WebView.h"

#include <nlohmann/json.hpp>

namespace {

// Page text meant for showAlert is filtered here, because showAlert displays its arguments as they
// come.
std::string filtered(const kit::Value& message, const char* key) {
    return Utils::filterAlertHTML(kit::readText(message, key));
}

} // namespace

// The instance is held by a shared_ptr in the app context; weak_from_this, used by the alerts and
// the QR code download, works only with such an owner.
std::shared_ptr<WsWebWithJS> WsWebWithJS::sharedManager() {
    return kit::AppContext::current().shared<WsWebWithJS>();
}

void WsWebWithJS::enableBridgeLogging() {
#ifndef NDEBUG
    kit::ui::JavascriptBridge::enableLogging(true);
#endif
}

void WsWebWithJS::dealWebViewWithJS(const kit::Value& message, const std::shared_ptr<kit::ui::WebView>& webView) {
    // Only pages of the app's own servers may drive the app.
    if (webView && !kit::Configuration::shared()->isOwnPage(webView->currentURL())) {
        return;
    }
    // The JSON shape picks the protocol. An object is read by "action" alone and never tried as a
    // typed message: {"type":"faqFans"} sent as an object does nothing, while the same JSON sent
    // as a string opens the fans screen.
    if (message.is_object()) {
        const kit::Value* action = kit::member(message, "action");
        if (action && action->is_string()) {
            dealAction(action->get<std::string>(), message, webView);
        }
        return;
    }
    if (message.is_string()) {
        auto parsed = Utils::dictionaryWithJsonString(message.get<std::string>());
        if (parsed && parsed->is_object()) {
            dealTypedMessage(*parsed);
        }
    }
}

// Names are compared exactly, case included, and an unknown action runs through the chain without
// effect.
void WsWebWithJS::dealAction(const std::string& action, const kit::Value& message,
                             const std::shared_ptr<kit::ui::WebView>& webView) {
    if (action == "more") {
        gotoWeiShangAnn();
    } else if (action == "copyToWeChat") {
        copeWeiXinId(message);
    } else if (action == "copyToQQ") {
        copeQQId(message);
    } else if (action == "saveQRCode") {
        downQrcode();
    } else if (action == "preSaveQRCode") {
        // Starts the download that a later "saveQRCode" depends on: that action carries no address
        // and saves whatever picture has finished loading by then.
        preSaveQRCode(kit::readText(message, "imgUrl"));
    } else if (action == "alert") {
        showAlert(filtered(message, "title"), filtered(message, "content"));
    } else if (action == "shareToWeChat") {
        shareToWeChatWithData(message);
    } else if (action == "shareToQQ") {
        shareToQQWithData(message);
    } else if (action == "lookDetail") {
        // The activity id lies inside "params", not beside "action"; without an object there the
        // action has no effect.
        const kit::Value* params = kit::member(message, "params");
        if (params && params->is_object()) {
            chenckActivity(*params);
        }
    } else if (action == "joinGroup") {
        // The result is dropped, so the page is not told whether the card opened.
        joinGroup(kit::readText(message, "qun"), kit::readText(message, "iosKey"));
    } else if (action == "setData") {
        storePageData(message);
    } else if (action == "getData") {
        pushPageData(webView);
    } else if (action == "setAlert") {
        setActivityAlert(message);
    } else if (action == "login") {
        loginWithTitle(kit::readText(message, "title"), kit::readText(message, "content"));
    } else if (action == "bindMobile") {
        bindMobileWithTitle(kit::readText(message, "title"), kit::readText(message, "content"));
    } else if (action == "infoPage") {
        gotoBusinessInfo(message);
    } else if (action == "newPage") {
        std::string url = kit::readText(message, "url");
        // Only the app's own pages open in the preview, whatever the asking page names.
        if (kit::Configuration::shared()->isOwnPage(url)) {
            openActivityPage(kit::readText(message, "title"), kit::readText(message, "id"), url);
        }
    } else if (action == "refreshBeforePage") {
        kit::AppContext::current().notifications().post(RefreshWebViewNotification);
    }
}

void WsWebWithJS::dealTypedMessage(const kit::Value& message) {
    std::string type = kit::readText(message, "type");
    const kit::Value* data = kit::member(message, "data");
    // A JSON null counts as absent, so {"type":"clip","data":null} leaves the pasteboard as it is.
    bool hasData = data && !data->is_null();
    if (type == "clipWord") {
        Utils::copyToPasteboard(kit::readText(message, "data"), true);
    } else if (type == "clipWeixin") {
        if (hasData && data->is_object()) {
            // An object is expected to be shaped like a copy message already, with "copy", "title"
            // and "content", and is passed on unchanged.
            copeWeiXinId(*data);
        } else if (hasData) {
            // A bare WeChat id: copied, then offered to WeChat like a copy message.
            std::string weixin = kit::readText(message, "data");
            // Two keys are too few for the size test in mmAlertView, so this copy sends no count
            // request.
            copeWeiXinId(kit::Value{{"copy", weixin}, {"content", "已复制微信号：" + weixin}});
        }
    } else if (type == "infoPage") {
        // The profile comes under "content"; pages that send it under "data" are understood too.
        const kit::Value* content = kit::member(message, "content");
        if (content && !content->is_null()) {
            // Wrapped again because gotoBusinessInfo looks only under "content". A "content" of
            // another kind, such as a text, still wins over "data" and then opens nothing.
            gotoBusinessInfo(kit::Value{{"content", *content}});
        } else if (hasData) {
            gotoBusinessInfo(kit::Value{{"content", *data}});
        }
    } else if (type == "faqFans") {
        gotFansVC();
    } else if (type == "clip") {
        if (hasData) {
            copyToPasteboard(kit::readText(message, "data"));
        }
    } else if (type == "clipWordAndGo") {
        // No copy alert here: the text goes straight to the call that shareToWeChatWithData also
        // uses for plain text.
        OpenOAuthManager::sharedManager()->gotoWeiXin(kit::readText(message, "data"));
    }
}
