#pragma once
// The second step of registering with a mobile number (code type 101) and of resetting a forgotten
// password (102): the SMS code, a new password twice, and a new code after a 60-second wait. After
// success the flow returns to the account login screen with the number filled in; registering
// does not log the user in.

#include "AccountForm.h"
#include "MMCustomAlertView.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "MobileRegistDelegate.h"

#include "kit/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

class UploadWaitView;

class SetPwdViewController : public MMViewController,
                             public kit::ui::TextFieldDelegate,
                             public MMCustomAlertViewDelegate {
public:
    // The server's "errno" for a number that has an account already.
    static constexpr int64_t NumberRegistered = 1114;

    void setTel(std::string tel) { m_tel = std::move(tel); }
    const std::string& tel() const { return m_tel; }
    void setCodetype(int64_t codetype) { m_codetype = codetype; }
    int64_t codetype() const { return m_codetype; }
    // Told the number after a registration.
    void setDelegate(std::weak_ptr<MobileRegistDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // "提交".
    void sumbit();
    // The registration-success alert's button.
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    // A tap beside the fields puts the keyboard away.
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<ResendCodeLabel>& resendLabel() const { return m_code.resend; }

private:
    void buildForm(double width);
    std::optional<std::string> formProblem() const;
    void mobileRegister();
    void forgetPassword();
    void sendMobileMessage();
    void handleRegister(const MMReplyEnvelope& reply);
    void handleReset(const MMReplyEnvelope& reply);
    // The box goes and the form takes touches again; true when the reply can be read.
    bool endSubmission(const MMReplyEnvelope& reply);
    void gotoLoginViewVontroller();
    void cancelFirstResponder();

    std::string m_tel;
    int64_t m_codetype = 0;
    std::weak_ptr<MobileRegistDelegate> m_delegate;
    account_form::CodeRow m_code;
    std::shared_ptr<kit::ui::TextField> m_newPwd;
    std::shared_ptr<kit::ui::TextField> m_confirmPwd;
    std::shared_ptr<UploadWaitView> m_uploadWaitView;
    MMRequestSlot m_request;
    MMRequestSlot m_resendRequest;
};
