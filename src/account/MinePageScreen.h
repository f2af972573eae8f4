#pragma once
// The base of the shop pages the Mine page opens (the shops' order, trial and cart list, a shop's
// page, the join-us page): a grey page that counts its page view under "E02" each time it appears
// and tells the Mine page ("MineViewStatPV") when its back button closes it. The two web pages
// also hold their page view here, which leaves the shared URL cache empty when it goes.

#include "MMViewController.h"

#include "kit/services/WebView.h"

#include <memory>

class MinePageScreen : public MMViewController {
public:
    static constexpr const char* PageID = "E02";
    static constexpr const char* MineViewStatPVNotification = "MineViewStatPV";

    ~MinePageScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Tells the Mine page, then pops.
    void navLeftButtonAction() override;

    // Null until a page builds it.
    const std::shared_ptr<kit::ui::WebView>& webView() const { return m_webView; }

protected:
    // A web view over the whole view, pages scaled to fit, clear and not opaque.
    void buildWebView();
    // The night overlay over the page when night mode is on.
    void layNightOverlay();
    static void emptyUrlCache();

private:
    std::shared_ptr<kit::ui::WebView> m_webView;
};
