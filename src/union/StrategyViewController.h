#pragma once
// A titled web page with nothing else, for the union's help and strategy texts: opened by the menu
// web page's help, the seller's activity steps and the activity statistics, each with its own
// title and address.

#include "UnionWebPage.h"

#include <string>

class StrategyViewController : public UnionWebPage {
public:
    // Set by the opener before the push.
    void setTitleString(std::string titleString) { m_titleString = std::move(titleString); }
    const std::string& titleString() const { return m_titleString; }
    void setUrlString(std::string urlString) { m_urlString = std::move(urlString); }
    const std::string& urlString() const { return m_urlString; }

    void viewDidLoad() override;

private:
    std::string m_titleString;
    std::string m_urlString;
};
