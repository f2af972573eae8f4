#pragma once
// The e-mail registration screen: an address and a password make a new own account
// ("User/nativeRegister"); the QQ and Weibo logins are offered beside it. After the server's
// "注册成功" it tells its delegate the address and closes. No screen of the app opens it today:
// accounts are registered by phone number.

#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "RegistDelegate.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/TextField.h"

#include <memory>
#include <string>

class UploadWaitView;

namespace kit::ui {
class ScrollView;
}

class RegistViewController : public MMViewController,
                             public kit::ui::TextFieldDelegate,
                             public kit::ui::AlertViewDelegate {
public:
    std::shared_ptr<RegistDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<RegistDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // The buttons.
    void regist();
    void qqLoginAction();
    void weiboLoginAction();

    // The success alert's button: the delegate hears the address as typed, then the screen closes.
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;
    // A tap beside the fields puts the keyboard away.
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<UploadWaitView>& uploadWaitView() const { return m_uploadWaitView; }

private:
    void buildForm(double width);
    void buildOutsideLogins(double width, double top);
    void requestRegist(const std::string& email, const std::string& password);
    void handleRegist(const MMReplyEnvelope& reply);
    void endEditing();

    std::weak_ptr<RegistDelegate> m_delegate;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::TextField> m_emailTF;
    std::shared_ptr<kit::ui::TextField> m_psdTF;
    std::shared_ptr<UploadWaitView> m_uploadWaitView;
    MMRequestSlot m_registRequest;
};
