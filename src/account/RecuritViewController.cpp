/*
 * Joins the configured site to a fixed path and loads the result.
 */
#include "RecuritViewController.h"

#include "net/AppConfig.h"

std::string RecuritViewController::recruitURL() {
    std::string site = AppConfig::shared()->value(SiteKey);
    // Trailing slashes are dropped, so "site//" gives "site/hr.html".
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    return site + "/hr.html";
}

void RecuritViewController::viewDidLoad() {
    MinePageScreen::viewDidLoad();
    setTitle(Title);
    buildWebView();
    webView()->loadURL(recruitURL());
    layNightOverlay();
}
