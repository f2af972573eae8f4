#pragma once
// What the e-mail registration screen tells its delegate: the address it has just registered.
// The account login screen answers it by filling in its name field.

#include <string>

class RegistDelegate {
public:
    virtual ~RegistDelegate() = default;
    virtual void setEmail(const std::string& /*email*/) {}
};
