#pragma once
// The second step of binding a mobile number to the logged-in account: the SMS code, and a new
// code after a 60-second wait. On success the number goes into the stored user record, is
// announced with "KBangingNotification" and the flow closes back to the screen that asked for it.

#include "AccountForm.h"
#include "MMCustomAlertView.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

class BindingViewController : public MMViewController,
                              public kit::ui::TextFieldDelegate,
                              public MMCustomAlertViewDelegate {
public:
    // The server's "errno" for a wrong code and for a number bound to an account already.
    static constexpr int64_t WrongCode = 1116;
    static constexpr int64_t NumberBound = 1118;

    void setTel(std::string tel) { m_tel = std::move(tel); }
    const std::string& tel() const { return m_tel; }

    void viewDidLoad() override;

    // "提交": sends whatever the code field holds; the server judges it.
    void sumbit();
    // The success alert's button.
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    // A tap beside the field puts the keyboard away.
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<ResendCodeLabel>& resendLabel() const { return m_code.resend; }

private:
    void sendMobileMessage();
    void handleBinding(const MMReplyEnvelope& reply);

    std::string m_tel;
    account_form::CodeRow m_code;
    MMRequestSlot m_bindRequest;
    MMRequestSlot m_resendRequest;
};
