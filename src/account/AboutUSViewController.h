#pragma once
// "关于我们", opened from the settings page: the app's QR picture, name and version, its logo, and
// at the bottom the official Weibo account and the rights notice.

#include "MMViewController.h"

class AboutUSViewController : public MMViewController {
public:
    static constexpr const char* Title = "关于我们";
    static constexpr const char* AppName = "露米购物助手";
    static constexpr const char* WeiboLine = "官 方 微 博：@露米购物助手";
    static constexpr const char* RightsNotice = "Copyright © 2014-2026 露米购物助手 版权所有";

    void viewDidLoad() override;

private:
    // The QR picture, name, version, separator and logo, from the top down.
    void buildHead();
    // The Weibo line and the rights notice, pinned to the bottom edge.
    void buildFoot();
};
