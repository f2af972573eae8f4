/*
 * Runs a Taobao login in a web view and turns its result into an app session. An authorization
 * code, or the refresh token of an earlier reply, goes through requestToken to the token endpoint;
 * a good reply reaches paserResponseObject, which stores it, logs the user in and pops the screen.
 * The stored reply is where responseToken later finds its refresh token. The page hides the
 * navigation bar and draws its own back button, and it empties the shared URL cache when it
 * leaves.
 */
#include "WebViewController.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "BundlePicture.h"
#include "MMUserInfoManager.h"
#include "UIButton_Utils.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string_view>

namespace {

// Searching resumes at the place of the erasure, so matches that follow directly are found too,
// while one formed from text before that place is not. `part` must not be empty: an empty string
// is found everywhere and the loop would never end.
void removeAll(std::string& text, const std::string& part) {
    for (size_t found = text.find(part); found != std::string::npos; found = text.find(part, found)) {
        text.erase(found, part.size());
    }
}

void emptyUrlCache() {
    kit::UrlCache::shared()->removeAllCachedResponses();
}

} // namespace

WebViewController::~WebViewController() {
    // Tests the member, not webView(), which would create a web view just to tear it down. Others
    // may still share the web view, so it is stopped and loses its delegate before this page goes.
    if (m_webView) {
        m_webView->stopLoading();
        m_webView->setDelegate({});
        m_webView->removeFromSuperview();
    }
    // Either request may be null, when it was never sent or, for the token request, when it has
    // already ended.
    for (const auto& request : {m_tokenRequest, m_userInfoRequest}) {
        if (request) {
            request->cancel();
        }
    }
    emptyUrlCache();
}

void WebViewController::setUrlStr(const std::string& urlStr) {
    m_urlStr = urlStr;
    // Before the view is loaded the address is only stored, and viewDidLoad loads it later.
    // Afterwards a new address replaces the page at once.
    if (isViewLoaded()) {
        webView()->loadURL(m_urlStr);
    }
}

const std::shared_ptr<kit::ui::WebView>& WebViewController::webView() {
    // Created on first use, then the same one is returned. The application frame leaves out the
    // status bar, so its height is added back to fill the screen: with a 20 point bar, a frame 460
    // high gives a web view 480 high.
    if (!m_webView) {
        kit::ui::Rect frame = kit::ui::Screen::current().applicationFrame();
        m_webView = std::make_shared<kit::ui::WebView>(
            kit::ui::Rect{0, 0, frame.size.width, frame.size.height + kit::ui::Screen::StatusBarHeight});
        m_webView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
        m_webView->setDelegate(weakSelf<WebViewController>());
        m_webView->setScalesPageToFit(true);
        // A clear background needs the view to be non-opaque as well, so that what lies behind
        // shows until the page paints.
        m_webView->setBackgroundColor(kit::ui::Color::clear());
        m_webView->setOpaque(false);
    }
    return m_webView;
}

void WebViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("登录");
    view()->addSubview(webView());
    // The button must be added after the web view, which fills the screen and would otherwise
    // cover it. The night overlay comes last, above both.
    buildBackButton();
    webView()->loadURL(m_urlStr);
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void WebViewController::buildBackButton() {
    auto back = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 18, 30, 30});
    UIButton_Utils::setNormalImage(*back, bundlePicture("navReturn.png"));
    // The button belongs to this page's view, so a strong pointer in its closure would keep the
    // page alive for good.
    auto weak = weakSelf<WebViewController>();
    UIButton_Utils::addTarget(*back, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
    view()->addSubview(back);
}

void WebViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, false);
    }
    kit::ui::Application::shared().setStatusBarStyle(kit::ui::StatusBarStyle::Default);
}

void WebViewController::viewWillDisappear(bool animated) {
    MMViewController::viewWillDisappear(animated);
    // The status bar and the navigation bar are shared with other screens, so their look is set
    // again for whichever comes next: dark status bar, the app's bar picture and white 20 point
    // titles without a shadow offset.
    kit::ui::Application::shared().setStatusBarStyle(kit::ui::StatusBarStyle::BlackOpaque);
    if (auto nav = navigationController()) {
        nav->navigationBar().setBackgroundImage(bundlePicture(navigationBarImageName(false)));
        kit::ui::TitleTextAttributes attributes;
        attributes.color = kit::ui::Color::white();
        attributes.font = kit::ui::Font::system(20);
        attributes.shadowOffset = {0, 0};
        nav->navigationBar().setTitleTextAttributes(attributes);
    }
    emptyUrlCache();
}

void WebViewController::didReceiveMemoryWarning() {
    emptyUrlCache();
}

void WebViewController::navLeftButtonAction() {
    // The tip belongs to the shared Utils object, not to this page, so it is hidden explicitly
    // before the base class handles leaving.
    Utils::shareUtils()->hideTipeAnimated(true);
    MMViewController::navLeftButtonAction();
}

std::string WebViewController::getCodeFromUrlString(const std::string& url) {
    size_t start = url.find("code=");
    if (start == std::string::npos) {
        return {};
    }
    start += 5;
    // Takes what lies between "code=" and the next "&", or up to the end if there is none. In
    // "cb?code=abc&state=1" the mark is at 3, the value runs from 8 to 11, and "abc" is returned.
    // Without the mark the result is empty.
    size_t end = url.find('&', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void WebViewController::getTokenWithCode(const std::string& code) {
    auto config = AppConfig::shared();
    // Trades the code for a token. Each value is encoded here because requestToken puts the query
    // into the address as it stands.
    requestToken("client_id=" + kit::percentEncode(config->value("taobao_app_key")) +
                 "&client_secret=" + kit::percentEncode(config->value("taobao_app_secret")) +
                 "&grant_type=authorization_code&code=" + kit::percentEncode(code) +
                 "&redirect_uri=" + kit::percentEncode(config->value("taobao_redirect_uri")) + "&state=1");
}

void WebViewController::responseToken() {
    auto config = AppConfig::shared();
    // Reads back the reply paserResponseObject saved, so a refresh relies on an earlier login
    // having stored one. The new reply then takes the same path and overwrites it.
    kit::Value stored = kit::AppContext::current().settings().objectForKey(TBResponseObjectKey);
    requestToken("client_id=" + kit::percentEncode(config->value("taobao_app_key")) + "&client_secret=" +
                 kit::percentEncode(config->value("taobao_app_secret")) + "&grant_type=refresh_token&refresh_token=" +
                 kit::percentEncode(kit::readText(stored, "refresh_token")) + "&view=wap");
}

void WebViewController::requestToken(const std::string& query) {
    kit::HttpRequest request;
    request.method = "POST";
    request.url = AppConfig::shared()->value("taobao_oauth_base") + "/token?" + query;
    // A token reply must come from the server each time; a cached one could hand back an old
    // token.
    request.useCache = false;
    auto weak = weakSelf<WebViewController>();
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [weak](const kit::HttpResponse& response, std::string body) {
        auto screen = weak.lock();
        if (!screen) {
            return;
        }
        // Forgets the finished request first, so that neither the destructor nor a later
        // requestToken cancels something already done.
        screen->m_tokenRequest.reset();
        std::optional<kit::Value> reply = kit::parseValue(body);
        // Integer division accepts 200 to 299: 204 gives 2, while 302 gives 3 and fails. A body
        // that does not parse, or parses to something other than an object, ends with the same
        // message and nothing is stored.
        if (response.statusCode / 100 != 2 || !reply || !reply->is_object()) {
            Utils::showCusRe("登陆失败");
            return;
        }
        screen->paserResponseObject(*reply);
    };
    callbacks.onFail = [weak](const kit::HttpError&) {
        if (auto screen = weak.lock()) {
            screen->m_tokenRequest.reset();
            Utils::showCusRe("登陆失败");
        }
    };
    // At most one token request is kept, so a late reply to the older one should not log in over
    // the newer.
    if (m_tokenRequest) {
        m_tokenRequest->cancel();
    }
    m_tokenRequest = kit::HttpClient::shared()->send(std::move(request), std::move(callbacks));
}

void WebViewController::paserResponseObject(const kit::Value& reply) {
    auto& settings = kit::AppContext::current().settings();
    // The whole reply is kept, not just the token, since responseToken needs its refresh_token. It
    // is written out before the login starts.
    settings.setObject(TBResponseObjectKey, reply);
    settings.synchronize();
    MMUserInfoManager::sharedPaser()->loginWithOpenIDOAuthType("taobao", kit::readText(reply, "taobao_user_id"),
                                                               kit::readText(reply, "access_token"),
                                                               kit::readText(reply, "taobao_user_nick"));
    // Both the app delegate and its navigation controller may be missing; then the login still
    // goes ahead and no screen is popped.
    if (auto delegate = AppDelegate::current(); delegate && delegate->nav()) {
        delegate->nav()->popViewController(true);
    }
}

std::string WebViewController::getToken(const std::string& text) {
    constexpr std::string_view Mark = "msign=";
    size_t start = text.find(Mark);
    if (start == std::string::npos) {
        return {};
    }
    std::string token = text.substr(start + Mark.size());
    // Drops the last 16 characters of what follows the mark. With 20 characters there the first 4
    // remain; with 16 or fewer the size is set to 0, which avoids an unsigned wrap, and the result
    // is empty.
    token.resize(token.size() > 16 ? token.size() - 16 : 0);
    removeAll(token, "%2");
    removeAll(token, "%3D");
    return token;
}

std::string WebViewController::getUID(const std::string& text) {
    size_t start = text.find("u=");
    // Returns up to nine characters after the mark, fewer if the text ends sooner. A match
    // guarantees that start + 2 is within the text, so substr cannot throw.
    return start == std::string::npos ? std::string() : text.substr(start + 2, 9);
}

void WebViewController::getUserInfo() {
    auto config = AppConfig::shared();
    std::map<std::string, std::string> parameters = {{"method", "taobao.user.buyer.get"},
                                                     {"timestamp", Utils::getNowTimeString()},
                                                     {"format", "json"},
                                                     {"app_key", config->value("taobao_app_key")},
                                                     {"v", "2.0"},
                                                     {"sign_method", "md5"}};
    // The platform's scheme: the secret, every name and value in name order, the secret again.
    std::string secret = config->value("taobao_app_secret");
    // The map iterates in name order, which the signature depends on; an unsorted container would
    // break it. Between the two secrets the text runs app_key, format, method, sign_method,
    // timestamp, v, each name directly followed by its value, as in "formatjson".
    std::string signedText = secret;
    std::string query;
    for (const auto& [name, value] : parameters) {
        // The signature covers the raw value, while the query carries the encoded one. Signing the
        // encoded form would give a different digest wherever encoding changes a character, such
        // as a space in the timestamp.
        signedText += name + value;
        query += name + "=" + kit::percentEncode(value) + "&";
    }
    signedText += secret;
    kit::HttpRequest request;
    request.method = "POST";
    request.url =
        config->value("taobao_gateway_base") + "/router/rest?" + query + "sign=" + kit::md5HexUpper(signedText);
    request.useCache = false;
    // Keeping the request in a member lets the destructor cancel it if the page goes first.
    m_userInfoRequest = kit::HttpClient::shared()->send(std::move(request), {});
}
