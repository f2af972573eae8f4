#pragma once
// What the owner of the login-required popup hears: the tag of the tapped button (0 "关闭",
// 1 "去登录"). The popup holds its delegate weakly.

#include <cstdint>

class LoginAlertViewDelegate {
public:
    virtual ~LoginAlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(int64_t index) = 0;
};
