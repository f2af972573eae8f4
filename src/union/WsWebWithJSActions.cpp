// What the pages' messages do: alerts and what their buttons open, shares, the QR code picture,
// QQ group cards, the page's kept value, the activity reminder and the count of a copied text.
#include "WsWebWithJS.h"

#include "AppNavigation.h"
#include "BusinessInfoViewController.h"
#include "FansViewController.h"
#include "account/FindPwdViewController.h"
#include "account/LoginViewController.h"
#include "account/OpenOAuthManager.h"
#include "activities/ActivityScreens.h"
#include "activities/PreActivityController.h"
#include "articles/ChannelViewController.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/WeiXinModel.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "widgets/QQGroupCard.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/LoadedImage.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WebView.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace {

constexpr const char* PageAlertPicture = "exc_not.png";
constexpr const char* QuestionPicture = "alert_small_knave_7.png";
const kit::ui::Point PageAlertPictureOffset{20, 2};
// The union announcements among the article channels.
constexpr int64_t AnnouncementChannel = 41;
constexpr const char* AnnouncementChannelName = "微商公告";
// The seller's activity detail opened from a page.
constexpr int64_t ActivityInfoFromPage = 2;
// A copy message counts only when it names its count request: "type", "url" and "data" besides
// "action", "copy", "title" and "content".
constexpr size_t UncountedCopyKeys = 5;

// Where every count request of the pages lies.
constexpr std::string_view CountPathRoot = "/index.php/Mobile/";

// A page supplies only the path of its count request: a plain path under the API's pages, so that
// the request stays on the API host, among the API's own actions, with the user's sign.
bool isPlainPath(const std::string& path) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    // "/index.php/Mobile/a/b" passes; "/index.php/Mobile/" fails because nothing follows the root,
    // and "/index.php/Mobile/../x" fails on the dots.
    if (path.rfind(CountPathRoot, 0) != 0 || path.size() == CountPathRoot.size() ||
        path.find("//") != std::string::npos || path.find("..") != std::string::npos) {
        return false;
    }
    for (char c : path) {
        // A list of what is allowed, so "?", "#", "%", ":", "@", spaces and non-ASCII bytes are
        // all refused. A path therefore cannot bring its own query; values have to come through
        // "data".
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '_' || c == '-' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Turns the members of an object into form fields. Anything else, a null included, gives no fields
// rather than an error.
MMHTTPRequest::Pairs pairsOf(const kit::Value& data) {
    MMHTTPRequest::Pairs pairs;
    if (!data.is_object()) {
        return pairs;
    }
    for (const auto& [key, value] : data.items()) {
        // Where textOf yields no text, a null becomes an empty field and other values their JSON
        // text, so an array of 1 and 2 would be sent as [1,2].
        pairs.emplace_back(key, kit::textOf(value).value_or(value.is_null() ? std::string() : value.dump()));
    }
    return pairs;
}

// A value put into a script as a string literal: JSON text with every non-ASCII character and
// every "<", ">", "&" and "'" escaped, so that neither quotes, line separators nor "</script>"
// leave the literal, whatever the page around it does.
std::string scriptLiteral(const std::string& text) {
    // The true argument makes dump escape non-ASCII characters, and the replace handler
    // substitutes invalid UTF-8, on which the default handler would throw. The result already
    // includes its surrounding double quotes.
    std::string literal = kit::Value(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    std::string inert;
    for (char c : literal) {
        switch (c) {
        case '<':
            inert += "\\u003c";
            break;
        case '>':
            inert += "\\u003e";
            break;
        case '&':
            inert += "\\u0026";
            break;
        case '\'':
            inert += "\\u0027";
            break;
        default:
            inert += c;
        }
    }
    return inert;
}

} // namespace

void WsWebWithJS::gotoWeiShangAnn() {
    auto channel = std::make_shared<ChannelViewController>();
    channel->setChannel_name(AnnouncementChannelName);
    channel->setChannel_id(AnnouncementChannel);
    // appNav may yield nothing; the prepared screen is then released without being shown, as with
    // the other pushes written out in this file.
    if (auto nav = appNav()) {
        nav->pushViewController(channel, true);
    }
}

void WsWebWithJS::gotFansVC() {
    if (auto nav = appNav()) {
        nav->pushViewController(std::make_shared<FansViewController>(), true);
    }
}

void WsWebWithJS::gotoBusinessInfo(const kit::Value& message) {
    const kit::Value* content = kit::member(message, "content");
    // Only an object reaches the parser. Without one, or when the parser returns no model, no
    // screen opens, so the detail screen is never pushed without a seller.
    auto model = content && content->is_object() ? WeiXinModel::jsonPaserOneWeiXinWithDictionary(*content) : nullptr;
    if (!model) {
        return;
    }
    auto screen = std::make_shared<BusinessInfoViewController>();
    screen->setWeixinModel(model);
    if (auto nav = appNav()) {
        nav->pushViewController(screen, true);
    }
}

// Makes no host check of its own: the "newPage" branch tests the address before calling, and any
// new caller has to do the same.
void WsWebWithJS::openActivityPage(const std::string& title, const std::string& activityId, const std::string& url) {
    auto screen = std::make_shared<PreActivityController>();
    screen->setTitleStr(title);
    screen->setAc_id(activityId);
    screen->setUrlString(url);
    if (auto nav = appNav()) {
        nav->pushViewController(screen, true);
    }
}

void WsWebWithJS::copeWeiXinId(const kit::Value& message) {
    showCopyAlert(message, CopyToWeChatAlertTag, "立即打开微信");
}

void WsWebWithJS::copeQQId(const kit::Value& message) {
    showCopyAlert(message, CopyToQQAlertTag, "立即打开QQ");
}

// Copies first and asks afterwards, so the text is on the pasteboard even if the user cancels; the
// alert only decides whether the other app opens and the copy is counted.
void WsWebWithJS::showCopyAlert(const kit::Value& message, int64_t tag, const std::string& openTitle) {
    copyToPasteboard(Utils::filterAlertHTML(kit::readText(message, "copy")));
    auto alert =
        MMCustomAlertView::initWithTitle(Utils::filterAlertHTML(kit::readText(message, "title")),
                                         Utils::filterAlertHTML(kit::readText(message, "content")), "取消", openTitle,
                                         PageAlertPicture, PageAlertPictureOffset, MMCustomAlertView::Cancel::Left);
    // The tag tells mmAlertView which app to open. The whole message travels with the alert
    // because the count request is read from it at the tap; keeping it there, and not in this
    // shared object, stops a later copy message from replacing it.
    alert->setATag(tag);
    alert->setOtherInfo(message);
    alert->setDelegate(weak_from_this());
    alert->show();
}

// A plain notice: with no second button title, tag or delegate, its dismissal does not come back
// to mmAlertView.
void WsWebWithJS::showAlert(const std::string& title, const std::string& content) {
    MMCustomAlertView::initWithTitle(title, content, "确定", "", PageAlertPicture, PageAlertPictureOffset,
                                     MMCustomAlertView::Cancel::Left)
        ->show();
}

// Builds the login and phone binding questions. No message is attached, so the tag alone decides
// what the confirming button does.
void WsWebWithJS::showQuestion(const std::string& title, const std::string& content, const std::string& confirm,
                               int64_t tag) {
    auto alert = MMCustomAlertView::initWithTitle(title, content, "关闭", confirm, QuestionPicture,
                                                  PageAlertPictureOffset, MMCustomAlertView::Cancel::Left);
    alert->setATag(tag);
    alert->setDelegate(weak_from_this());
    alert->show();
}

void WsWebWithJS::loginWithTitle(const std::string& title, const std::string& content) {
    showQuestion(title, content, "去登录", LoginAlertTag);
}

void WsWebWithJS::bindMobileWithTitle(const std::string& title, const std::string& content) {
    showQuestion(title, content, "绑定手机号", BindMobileAlertTag);
}

void WsWebWithJS::mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) {
    // Only index 1, the confirming button of the alerts built above, goes on. Cancelling therefore
    // opens nothing, and a cancelled copy is not counted.
    if (buttonIndex != 1) {
        return;
    }
    // A copy alert counts its own copy, once; no other alert counts anything.
    bool copyAlert = alert.aTag() == CopyToWeChatAlertTag || alert.aTag() == CopyToQQAlertTag;
    // A message with just "action", "copy", "title" and "content" has 4 keys and is not counted;
    // adding "type", "url" and "data" makes 7, and it is. An object handed over by "clipWeixin"
    // needs no "action" and still passes with 6. Only the number is tested, so a message lacking
    // "url" is stopped later, by isPlainPath.
    if (copyAlert && alert.otherInfo().is_object() && alert.otherInfo().size() > UncountedCopyKeys) {
        copyCount(alert.otherInfo());
    }
    // The count request has been started by now, before opening WeChat or QQ can send this app to
    // the background.
    switch (alert.aTag()) {
    case CopyToWeChatAlertTag:
        openWeiXin();
        break;
    case CopyToQQAlertTag:
        openQQ();
        break;
    // The braces limit the local screen to this case; without them the later labels would jump
    // past its initialisation, which does not compile.
    case BindMobileAlertTag: {
        auto bind = std::make_shared<FindPwdViewController>();
        bind->setTitleString("请输入手机号");
        bind->setCodetype(FindPwdViewController::BindCode);
        if (auto nav = appNav()) {
            nav->pushViewController(bind, true);
        }
        break;
    }
    case LoginAlertTag: {
        auto login = std::make_shared<LoginViewController>();
        login->setCpl(LoginViewController::NoOrigin);
        login->setType(2);
        if (auto nav = appNav()) {
            nav->pushViewController(login, true);
        }
        break;
    }
    default:
        break;
    }
}

void WsWebWithJS::openWeiXin() {
    // Without WeChat the tap opens nothing, but the text copied when the alert was built is still
    // there to paste.
    if (kit::WeChatClient::shared()->isWXAppInstalled()) {
        kit::AppURLOpener::shared()->openURL("weixin://qr");
    }
}

void WsWebWithJS::openQQ() {
    if (kit::QQClient::shared()->isQQInstalled()) {
        kit::AppURLOpener::shared()->openURL("mqq://");
    }
}

void WsWebWithJS::copyToPasteboard(const std::string& text) {
    Utils::copyToPasteboard(text, false);
}

void WsWebWithJS::shareToWeChatWithData(const kit::Value& message) {
    auto manager = OpenOAuthManager::sharedManager();
    // Any type but "richText", a missing one included, is treated as plain text: only the title is
    // handed on, and content, picture and link are ignored.
    if (kit::readText(message, "type") != "richText") {
        manager->gotoWeiXin(kit::readText(message, "title"));
        return;
    }
    int64_t target =
        kit::readFlag(message, "timeLine") ? OpenOAuthManager::WeChatMoments : OpenOAuthManager::WeChatChat;
    manager->shareToWechat(kit::readText(message, "title"), kit::readText(message, "content"),
                           kit::readText(message, "imageUrl"), kit::readText(message, "targetUrl"), target);
}

void WsWebWithJS::shareToQQWithData(const kit::Value& message) {
    // Exactly "qZone" selects QZone; any other scope, or none, goes to a QQ friend.
    int64_t target = kit::readText(message, "scope") == "qZone" ? OpenOAuthManager::QZone : OpenOAuthManager::QQFriend;
    OpenOAuthManager::sharedManager()->shareToQQ(kit::readText(message, "title"), kit::readText(message, "content"),
                                                 kit::readText(message, "imageUrl"),
                                                 kit::readText(message, "targetUrl"), target);
}

void WsWebWithJS::chenckActivity(const kit::Value& params) {
    std::string activityID = kit::readText(params, "ai");
    // Without an id there is no activity to look up, so no screen is pushed.
    if (!activityID.empty()) {
        activityScreens::pushActivityInfo(activityID, ActivityInfoFromPage);
    }
}

bool WsWebWithJS::joinGroup(const std::string& qun, const std::string& key) {
    return openQQGroupCard(qun, key);
}

void WsWebWithJS::preSaveQRCode(const std::string& url) {
    // A new address replaces the load under way. Cancelling it and clearing the old picture keep
    // downQrcode from saving the previous code while the new one is still loading.
    if (m_qrcodeLoad) {
        m_qrcodeLoad->cancel();
    }
    m_qrcode_img.reset();
    // The callback holds only a weak pointer, so a pending load does not keep this object alive
    // and a late answer finds nothing to write to.
    m_qrcodeLoad = kit::ImageLoader::shared()->loadImage(
        url, [weak = weak_from_this()](std::shared_ptr<const kit::DecodedImage> decoded, std::optional<kit::HttpError>,
                                       kit::ImageCacheType) {
            if (auto self = weak.lock()) {
                // A failed load leaves no picture, and downQrcode then does nothing. The finished
                // load is released next, so a later preSaveQRCode does not cancel it needlessly.
                self->m_qrcode_img = decoded ? kit::imageOf(*decoded) : nullptr;
                self->m_qrcodeLoad.reset();
            }
        });
}

void WsWebWithJS::downQrcode() {
    // No picture yet (none announced, or still on its way): nothing to save.
    if (!m_qrcode_img) {
        return;
    }
    // The callback captures nothing and calls a static method, so the outcome is reported without
    // needing this object to exist still.
    kit::PhotoLibrary::shared()->saveImage(
        m_qrcode_img, [](const std::optional<std::string>& error) { imageSavedToPhotosAlbum(error.has_value()); });
}

void WsWebWithJS::imageSavedToPhotosAlbum(bool failed) {
    if (!failed) {
        Utils::showCusRe(SavedQRCodeToast);
        return;
    }
    // Every failure leads to this one alert about photo access; the error text itself is not
    // passed on, only the fact that there was one.
    MMCustomAlertView::initWithTitle(SaveFailedTitle, std::string(SaveFailedMessage), "确定", "", "", {},
                                     MMCustomAlertView::Cancel::Left)
        ->show();
}

void WsWebWithJS::storePageData(const kit::Value& message) {
    const kit::Value* data = kit::member(message, "data");
    kit::Settings& settings = kit::AppContext::current().settings();
    // Missing or null data erases the kept value, so a page clears it by sending "setData" without
    // "data". Other kinds of JSON are stored as they are.
    if (data && !data->is_null()) {
        settings.setObject(PageDataSetting, *data);
    } else {
        settings.removeObjectForKey(PageDataSetting);
    }
    settings.synchronize();
}

void WsWebWithJS::pushPageData(const std::shared_ptr<kit::ui::WebView>& webView) {
    if (!webView) {
        return;
    }
    kit::Value stored = kit::AppContext::current().settings().objectForKey(PageDataSetting);
    // The page receives a text whatever was stored: nothing becomes an empty string, and a value
    // textOf gives no text for becomes its JSON. A stored array of 1 and 2 would arrive as the
    // string "[1,2]", which the page has to parse.
    std::string text = stored.is_null() ? std::string() : kit::textOf(stored).value_or(stored.dump());
    // Handed over as a string, never as part of the script.
    webView->evaluateJavaScript("Bridge.pushData(" + scriptLiteral(text) + ")");
}

void WsWebWithJS::setActivityAlert(const kit::Value& message) {
    const kit::Value* time = kit::member(message, "time");
    // The user's reminder setting is tested first: while it is off, a page cannot add reminders,
    // and it is not told so.
    if (!kit::AppContext::current().settings().boolForKey(MMLocalNotificationManager::ActivityReminderKey) || !time ||
        time->is_null()) {
        return;
    }
    // A reminder needs its moment: without one it would turn into the daily reminder of new activities.
    double fireTime = kit::doubleOf(*time).value_or(0);
    // A time that doubleOf cannot read became 0 above and is refused here together with negative
    // ones.
    if (fireTime > 0) {
        MMLocalNotificationManager::addActivityLocalNotification(fireTime, kit::readText(message, "content"));
    }
}

void WsWebWithJS::copyCount(const kit::Value& copy) {
    std::string path = kit::readText(copy, "url");
    const kit::Value* data = kit::member(copy, "data");
    // Missing data becomes a null value, which pairsOf turns into no fields, so the request is
    // still sent.
    kit::Value pairs = data ? *data : kit::Value();
    // Only the exact text "GET" selects a GET; "get", another word or no type at all is posted.
    if (kit::readText(copy, "type") == "GET") {
        getRequest(path, pairs);
    } else {
        postRequest(path, pairs);
    }
}

void WsWebWithJS::getRequest(const std::string& path, const kit::Value& data) {
    // The check has to come before the path is joined to the API base, because the join itself
    // tests nothing. A refused path ends silently.
    if (!isPlainPath(path)) {
        return;
    }
    auto pairs = pairsOf(data);
    std::optional<std::string> form;
    // Without fields the form stays nullopt, which tells the request that there is none, as
    // distinct from an empty one.
    if (!pairs.empty()) {
        form = MMHTTPRequest::pathForm(pairs);
    }
    MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiBase() + path, form, {})->startRequest();
}

void WsWebWithJS::postRequest(const std::string& path, const kit::Value& data) {
    if (!isPlainPath(path)) {
        return;
    }
    // Here the fields are handed over as pairs, even when there are none; only the GET runs them
    // through pathForm first.
    MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiBase() + path, pairsOf(data), {})->startRequest();
}
