#pragma once
// Carries out what the micro-business and red-envelope activity web pages ask of the app through
// their bridge: opening screens, copying texts, alerts, shares, saving a QR code, opening WeChat,
// QQ and QQ group cards, a value kept for the page, and reloading the other web lists. Every screen
// showing such a page hands each message here (with its web view) before reading it itself; the
// native join views hand over ready-made messages with no web view, so the alerts look the same
// everywhere. One shared instance for the life of the app.

#include "widgets/MMCustomAlertView.h"

#include "kit/base/Value.h"
#include "kit/ui/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class ImageLoad;
}
namespace kit::ui {
class WebView;
}

class WsWebWithJS : public MMCustomAlertViewDelegate, public std::enable_shared_from_this<WsWebWithJS> {
public:
    // Alert tags: a copied text offering WeChat or QQ, a needed phone binding, a needed login.
    static constexpr int64_t CopyToWeChatAlertTag = 2048;
    static constexpr int64_t CopyToQQAlertTag = 2049;
    static constexpr int64_t BindMobileAlertTag = 2050;
    static constexpr int64_t LoginAlertTag = 2051;
    // The setting that keeps the page's value ("setData" / "getData").
    static constexpr const char* PageDataSetting = "setData";
    // Posted for a page's "refreshBeforePage"; every activity web list reloads.
    static constexpr const char* RefreshWebViewNotification = "refreshWebView";
    static constexpr const char* SavedQRCodeToast = "二维码已成功保存到相册";
    static constexpr const char* SaveFailedTitle = "保存失败了";
    static constexpr const char* SaveFailedMessage = "请在 设置 > 隐私 >  照片 中开启“露米”对照片的访问权限";

    static std::shared_ptr<WsWebWithJS> sharedManager();

    // `message`: an action message (an object with "action") or a typed message (a text holding an
    // object with "type"); anything else is ignored. `webView`: the page that sent it, or none for a
    // native view. A page that is not on one of the app's own hosts is not obeyed.
    void dealWebViewWithJS(const kit::Value& message, const std::shared_ptr<kit::ui::WebView>& webView);

    // Turns on the page bridge's console logging in debug builds only: pages send ids and numbers
    // of their users.
    static void enableBridgeLogging();

    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    // The operations behind the messages.
    void gotoWeiShangAnn();
    void copeWeiXinId(const kit::Value& message);
    void copeQQId(const kit::Value& message);
    void downQrcode();
    void showAlert(const std::string& title, const std::string& content);
    void shareToWeChatWithData(const kit::Value& message);
    void shareToQQWithData(const kit::Value& message);
    // The seller's detail of the activity "ai" names.
    void chenckActivity(const kit::Value& params);
    // True when the group card was opened: the group number must be digits only.
    bool joinGroup(const std::string& qun, const std::string& key);
    // The union's page on why sellers join.
    void gotFansVC();
    // A seller's profile handed over by a page ("content"), opened in the seller detail.
    void gotoBusinessInfo(const kit::Value& message);
    // A page of the app's own hosts opened in the activity web preview.
    void openActivityPage(const std::string& title, const std::string& activityId, const std::string& url);
    void loginWithTitle(const std::string& title, const std::string& content);
    void bindMobileWithTitle(const std::string& title, const std::string& content);
    void openWeiXin();
    void openQQ();
    static void copyToPasteboard(const std::string& text);
    // The count request a copy message names with "type", "url" and "data": always to the API host,
    // and only to a plain path under "/index.php/Mobile/".
    void copyCount(const kit::Value& copy);

private:
    void dealAction(const std::string& action, const kit::Value& message,
                    const std::shared_ptr<kit::ui::WebView>& webView);
    void dealTypedMessage(const kit::Value& message);
    void showCopyAlert(const kit::Value& message, int64_t tag, const std::string& openTitle);
    void showQuestion(const std::string& title, const std::string& content, const std::string& confirm, int64_t tag);
    void preSaveQRCode(const std::string& url);
    void storePageData(const kit::Value& message);
    void pushPageData(const std::shared_ptr<kit::ui::WebView>& webView);
    void setActivityAlert(const kit::Value& message);
    void getRequest(const std::string& url, const kit::Value& data);
    void postRequest(const std::string& url, const kit::Value& data);
    static void imageSavedToPhotosAlbum(bool failed);

    kit::ui::ImagePtr m_qrcode_img;
    std::shared_ptr<kit::ImageLoad> m_qrcodeLoad;
};
