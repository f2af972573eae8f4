#pragma once
// "商品详情": a goods page in a web view that fills the screen. Its back button goes back inside
// the page while it can, and only then leaves. No screen of the app opens it at present.

#include "MMViewController.h"

#include <memory>
#include <string>

namespace kit::ui {
class WebView;
}

class GoodsInfoViewController : public MMViewController {
public:
    void viewDidLoad() override;

    void setWeb_url(std::string url) { m_webURL = std::move(url); }
    const std::string& web_url() const { return m_webURL; }
    // Made and loaded with `web_url` on first use.
    const std::shared_ptr<kit::ui::WebView>& webView();

    void navLeftButtonAction() override;

private:
    std::string m_webURL;
    std::shared_ptr<kit::ui::WebView> m_webView;
};
