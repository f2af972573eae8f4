/*
 * Reads the title and address once, as the view loads, so later changes to them do not show.
 */
#include "StrategyViewController.h"

void StrategyViewController::viewDidLoad() {
    UnionWebPage::viewDidLoad();
    setTitle(m_titleString);
    createWebView(m_urlString);
    showIndicator(false);
}
