#pragma once
// The pieces the own-account forms share: the brand-red action button, a button that starts an
// outside login with its normal and pressed picture, the wait box over the form while a request
// runs (the form refuses touches meanwhile) and the "提示" alert of a form check or a reply.

#include "kit/ui/Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MMHTTPRequest;
class ResendCodeLabel;
class UploadWaitView;

namespace kit::ui {
class AlertViewDelegate;
class TextField;
class View;
} // namespace kit::ui

namespace account_form {

// A button's action: calls `member` on the screen while it is alive.
template <class Screen, class Member> std::function<void()> onScreen(std::weak_ptr<Screen> weak, Member member) {
    return [weak = std::move(weak), member] {
        if (auto screen = weak.lock()) {
            ((*screen).*member)();
        }
    };
}

std::shared_ptr<kit::ui::Button> brandButton(const kit::ui::Rect& frame, const std::string& title,
                                             std::function<void()> action);
// A borderless button with a 14-point title.
std::shared_ptr<kit::ui::Button> textButton(const kit::ui::Rect& frame, const std::string& title,
                                            const kit::ui::Color& colour, std::function<void()> action);
// "m_QQ.png" with "m_QQ_h.png" while pressed, say.
std::shared_ptr<kit::ui::Button> pictureButton(const kit::ui::Rect& frame, const std::string& picture,
                                               const std::string& pressedPicture, std::function<void()> action);

// Puts the box (made on first use, kept in `box`) over the middle of `view`, a little above
// centre, with a spinner and `title`; the view refuses touches until the caller gives them back.
void showWaitBox(kit::ui::View& view, std::shared_ptr<UploadWaitView>& box, const std::string& title);
// Ends the box with `title` in `state` (1 done, 2 failed) and takes it away.
void hideWaitBox(std::shared_ptr<UploadWaitView>& box, const std::string& title, int64_t state);

// The system alert titled "提示" with the one button `button`.
void showAlert(const std::string& message, const std::string& button,
               std::weak_ptr<kit::ui::AlertViewDelegate> delegate = {});
// The system alert without a title.
void showUntitledAlert(const std::string& message, const std::string& button);

// A form field on grey with an empty 15-point inset on the left.
std::shared_ptr<kit::ui::TextField> insetField(const kit::ui::Rect& frame, const std::string& placeholder);
// Cuts what is typed or pasted into the field to its first `length` characters.
void limitLength(kit::ui::TextField& field, size_t length);

// The SMS-code row: the caption "验证码", the code field (6 characters at most) and the resend
// label, `top` points into `panel`.
struct CodeRow {
    std::shared_ptr<kit::ui::TextField> field;
    std::shared_ptr<ResendCodeLabel> resend;
};
CodeRow addCodeRow(kit::ui::View& panel, double top, std::function<void()> resend);

// Asks the server to send an SMS code to `tel`: type 1 for a registration or a binding, 2 for a
// password reset.
std::shared_ptr<MMHTTPRequest> smsRequest(int64_t type, const std::string& tel);
// A POST of the form's pairs to the API path.
std::shared_ptr<MMHTTPRequest> formPost(const std::string& path,
                                        const std::vector<std::pair<std::string, std::string>>& pairs);

// Opens the phone-number step: "注册" with code type 101, "请输入手机号码" with 102 ...
void pushPhoneStep(const std::string& title, int64_t codeType);
// Takes the phone flow off the app's stack: pops to the screen that opened the phone-number step.
void closePhoneFlow();

} // namespace account_form
