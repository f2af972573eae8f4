#pragma once
// The phone-number step that starts registration (code type 101), a password reset (102) and the
// binding of a phone number to the account (103): the user types a mobile number, the screen asks
// the server whether an account holds it (register and bind), has an SMS code sent to it and hands
// the number to the password screen (101, 102) or the binding screen (103). Its title and code
// type are set by the screen that opens it.

#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
}

class FindPwdViewController : public MMViewController, public kit::ui::TextFieldDelegate {
public:
    static constexpr int64_t RegisterCode = 101;
    static constexpr int64_t ResetCode = 102;
    static constexpr int64_t BindCode = 103;
    // The server's "errno" for a number that belongs to no account.
    static constexpr int64_t NoSuchNumber = 1802;

    void setTitleString(std::string title);
    const std::string& titleString() const { return m_titleString; }
    void setCodetype(int64_t codetype) { m_codetype = codetype; }
    int64_t codetype() const { return m_codetype; }

    void viewDidLoad() override;

    // "下一步".
    void nextStep();
    // A tap beside the field puts the keyboard away.
    void touchesBegan(const kit::ui::Touches& touches) override;

    bool isSending() const;

private:
    void buildForm(double width);
    void buildSendStatus(double top, double width);
    void sumbitCode();
    void sendMobileMessage();
    void handleExists(const MMReplyEnvelope& reply);
    void handleMessage(const MMReplyEnvelope& reply);
    // The request ended without an answer to go on with: the user may try again.
    void sendFailed(const MMReplyEnvelope& reply);
    void setWaiting(bool waiting, bool sending);
    void pushNextStep();

    std::string m_titleString;
    int64_t m_codetype = 0;
    std::shared_ptr<kit::ui::TextField> m_telText;
    std::shared_ptr<kit::ui::Button> m_button;
    std::shared_ptr<kit::ui::View> m_sendStatus;
    MMRequestSlot m_existsRequest;
    MMRequestSlot m_messageRequest;
};
