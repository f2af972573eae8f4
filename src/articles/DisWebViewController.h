#pragma once
// A plain web page over the whole screen, opened by an article page for an outside link: no title,
// no bridge and no buttons besides the back button, the article bar look, and the loading view
// until the page has loaded. Only web addresses (http, https) are loaded.

#include "MMViewController.h"

#include "kit/services/WebView.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <string>

class MMIndicatorView;

class DisWebViewController : public MMViewController, public kit::ui::WebViewDelegate {
public:
    ~DisWebViewController() override;

    void setUrlString(std::string url) { m_urlString = std::move(url); }
    const std::string& urlString() const { return m_urlString; }
    // Whether an address may be shown here: a web page, not a file, a script or another app.
    static bool isWebAddress(const std::string& url);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void navLeftButtonAction() override;
    void removeIndicatorView();

    void didFinishLoad(kit::ui::WebView& webView) override;
    void didFailLoad(kit::ui::WebView& webView, const kit::ui::WebError& error) override;

    const std::shared_ptr<kit::ui::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<MMIndicatorView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<kit::ui::ImageView>& barOverlay() const { return m_backImage; }

private:
    std::string m_urlString;
    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<MMIndicatorView> m_loadingView;
    std::shared_ptr<kit::ui::ImageView> m_backImage;
};
