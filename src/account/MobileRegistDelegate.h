#pragma once
// What the phone registration tells the screen that opened it: the number that has just been
// registered. The account login screen answers it by filling in its name field.

#include <string>

class MobileRegistDelegate {
public:
    virtual ~MobileRegistDelegate() = default;
    virtual void setTel(const std::string& tel) = 0;
};
