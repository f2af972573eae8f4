#pragma once
// "加入我们", the Mine page's join-us row: the maker's recruiting page ("/hr.html" on its mobile web
// site, the configuration's "mobile_site_base") in a web view.

#include "MinePageScreen.h"

#include <string>

class RecuritViewController : public MinePageScreen {
public:
    static constexpr const char* Title = "加入我们";
    static constexpr const char* SiteKey = "mobile_site_base";

    // The recruiting page's address.
    static std::string recruitURL();

    void viewDidLoad() override;
};
