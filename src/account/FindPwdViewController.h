#pragma once
// The phone-number and SMS-code form that starts registration (code type 101), a password reset
// (102) and the binding of a phone number to the account (103). Its title and code type are set
// by the screen that opens it.

#include "kit/ui/ViewController.h"

#include <cstdint>
#include <string>

class FindPwdViewController : public kit::ui::ViewController {
public:
    static constexpr int64_t RegisterCode = 101;
    static constexpr int64_t ResetCode = 102;
    static constexpr int64_t BindCode = 103;

    void setTitleString(std::string title);
    const std::string& titleString() const { return m_titleString; }
    void setCodetype(int64_t codetype) { m_codetype = codetype; }
    int64_t codetype() const { return m_codetype; }

    void viewDidLoad() override;

private:
    std::string m_titleString;
    int64_t m_codetype = 0;
};
