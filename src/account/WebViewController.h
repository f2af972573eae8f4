#pragma once
// The Taobao authorisation page: the Taobao open platform's sign-in page in a web view over the
// whole screen, with its own back button and no navigation bar. The outside-login manager opens it
// with the authorise address. It also holds the exchange of an authorisation code for a Taobao
// token and the Taobao login that follows it, which nothing starts yet.

#include "MMViewController.h"

#include "kit/base/Value.h"
#include "kit/services/WebView.h"

#include <memory>
#include <string>

namespace kit {
class HttpTask;
}

class WebViewController : public MMViewController, public kit::ui::WebViewDelegate {
public:
    // The setting that keeps the last token exchange's reply.
    static constexpr const char* TBResponseObjectKey = "TBResponseObject";

    static std::shared_ptr<WebViewController> create() { return std::make_shared<WebViewController>(); }
    ~WebViewController() override;

    const std::string& urlStr() const { return m_urlStr; }
    // Keeps the address; a page already built loads it.
    void setUrlStr(const std::string& urlStr);
    // The page view, made on first use.
    const std::shared_ptr<kit::ui::WebView>& webView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void navLeftButtonAction() override;

    // The authorisation code of a redirect address: the text after "code=" up to the next "&".
    static std::string getCodeFromUrlString(const std::string& url);
    // Exchanges an authorisation code for a token; the reply logs the Taobao user in.
    void getTokenWithCode(const std::string& code);
    // Renews the stored token with its refresh token.
    void responseToken();
    // Keeps the token reply, logs in with it and leaves the page.
    void paserResponseObject(const kit::Value& reply);
    // Readers of the texts Taobao's mobile sign-in hands back: the token after "msign=" (without
    // its last 16 characters and its "%2" and "%3D" escapes) and the 9-character user id after "u=".
    static std::string getToken(const std::string& text);
    static std::string getUID(const std::string& text);
    // Asks Taobao's REST gateway for the buyer's profile, signed by the platform's MD5 scheme; the
    // answer is not used.
    void getUserInfo();

private:
    void buildBackButton();
    void requestToken(const std::string& query);

    std::string m_urlStr;
    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<kit::HttpTask> m_tokenRequest;
    std::shared_ptr<kit::HttpTask> m_userInfoRequest;
};
