/*
 * Makes the small pieces the account forms are put together from: buttons that run a callback,
 * inset text fields, the code row, the wait box, alerts and form requests, and opens and closes
 * the phone flow on the app's navigation stack. These are free functions without state of their
 * own. The wait box lives in a pointer the caller holds, so showWaitBox and hideWaitBox must be
 * given the same one. Requests go back to the caller, which runs them and handles the replies.
 */
#include "AccountForm.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "BundlePicture.h"
#include "FindPwdViewController.h"
#include "MMHTTPRequest.h"
#include "ResendCodeLabel.h"
#include "UploadWaitView.h"

#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

namespace account_form {

std::shared_ptr<kit::ui::Button> brandButton(const kit::ui::Rect& frame, const std::string& title,
                                             std::function<void()> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setBackgroundColor(kit::ui::Color::fromRGB(228, 44, 49));
    button->setTitle(title);
    // The button's handler owns the callback. A screen should pass one made by onScreen, which
    // holds the screen weakly, so that screen and button do not keep each other alive.
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                      [action = std::move(action)](kit::ui::Control&) { action(); });
    return button;
}

std::shared_ptr<kit::ui::Button> textButton(const kit::ui::Rect& frame, const std::string& title,
                                            const kit::ui::Color& colour, std::function<void()> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setBackgroundColor(kit::ui::Color::clear());
    button->setTitle(title);
    button->setTitleColor(colour);
    button->titleLabel()->setFont(kit::ui::Font::system(14));
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                      [action = std::move(action)](kit::ui::Control&) { action(); });
    return button;
}

std::shared_ptr<kit::ui::Button> pictureButton(const kit::ui::Rect& frame, const std::string& picture,
                                               const std::string& pressedPicture, std::function<void()> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setImage(bundlePicture(picture), kit::ui::ControlState::Normal);
    button->setImage(bundlePicture(pressedPicture), kit::ui::ControlState::Highlighted);
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                      [action = std::move(action)](kit::ui::Control&) { action(); });
    return button;
}

// A call while the box is already up keeps it where it is and changes its title, so a form can
// move from one message to the next without a second box.
void showWaitBox(kit::ui::View& view, std::shared_ptr<UploadWaitView>& box, const std::string& title) {
    if (!box) {
        box = UploadWaitView::init();
        kit::ui::Rect bounds = view.bounds();
        // Lifted 25 points above the middle: on a view 500 points high the box is centred at 225.
        box->setCenter({bounds.midX(), bounds.size.height / 2 - 25});
        view.addSubview(box);
    }
    view.setUserInteractionEnabled(false);
    box->setHidden(false);
    box->setTitle(title, 0);
}

// Emptying the caller's pointer makes the next showWaitBox build a new box, centred on the bounds
// the view has then. Without a box nothing happens, so an end that comes twice does no harm. The
// view is not passed in, so its touches stay off until the caller turns them on.
void hideWaitBox(std::shared_ptr<UploadWaitView>& box, const std::string& title, int64_t state) {
    if (!box) {
        return;
    }
    box->setTitle(title, state);
    box->removeFromSuperview();
    box.reset();
}

void showAlert(const std::string& message, const std::string& button,
               std::weak_ptr<kit::ui::AlertViewDelegate> delegate) {
    auto alert = std::make_shared<kit::ui::AlertView>("提示", message, std::move(delegate), button);
    alert->show();
}

void showUntitledAlert(const std::string& message, const std::string& button) {
    auto alert = std::make_shared<kit::ui::AlertView>("", message, std::weak_ptr<kit::ui::AlertViewDelegate>(), button);
    alert->show();
}

std::shared_ptr<kit::ui::TextField> insetField(const kit::ui::Rect& frame, const std::string& placeholder) {
    auto field = std::make_shared<kit::ui::TextField>(frame);
    field->setTextColor(kit::ui::Color::black());
    field->setBackgroundColor(kit::ui::Color::fromRGB(232, 232, 232));
    field->setBorderStyle(kit::ui::TextBorderStyle::None);
    field->setPlaceholder(placeholder);
    // The inset is an empty view in the field's left slot, shown whether or not the field is being
    // edited, so text and placeholder both start 15 points in.
    field->setLeftView(std::make_shared<kit::ui::View>(kit::ui::Rect{0, 0, 15, frame.size.height}));
    field->setLeftViewMode(kit::ui::TextFieldViewMode::Always);
    return field;
}

void limitLength(kit::ui::TextField& field, size_t length) {
    field.addTarget(kit::ui::ControlEvent::EditingChanged, [length](kit::ui::Control& control) {
        auto& edited = static_cast<kit::ui::TextField&>(control);
        // Length is counted in UTF-16 units, so a character outside the basic plane, such as most
        // emoji, counts as two. Text within the limit is not set again.
        if (kit::utf16Length(edited.text()) > length) {
            edited.setText(kit::utf16SubstringTo(edited.text(), length));
        }
    });
}

CodeRow addCodeRow(kit::ui::View& panel, double top, std::function<void()> resend) {
    // Worked for a panel 320 wide: half is 140, the caption runs from 20 to 60, the field from 70
    // to 200 and the resend label from 220 to 300, which leaves the same 20-point margin on the
    // right as on the left.
    double half = (panel.bounds().size.width - 40) / 2;
    auto caption = std::make_shared<kit::ui::Label>(kit::ui::Rect{20, top, 40, 40});
    caption->setFont(kit::ui::Font::system(13));
    caption->setText("验证码");
    panel.addSubview(caption);
    CodeRow row;
    row.field = insetField({caption->frame().maxX() + 10, top, half - 10, 40}, "验证码");
    row.field->setFont(kit::ui::Font::system(20));
    row.field->setKeyboardType(kit::ui::KeyboardType::PhonePad);
    row.field->setAdjustsFontSizeToFitWidth(true);
    limitLength(*row.field, 6);
    panel.addSubview(row.field);
    row.resend = ResendCodeLabel::make({row.field->frame().maxX() + 20, top, half - 60, 40}, std::move(resend));
    panel.addSubview(row.resend);
    return row;
}

std::shared_ptr<MMHTTPRequest> formPost(const std::string& path,
                                        const std::vector<std::pair<std::string, std::string>>& pairs) {
    // `path` is appended as it stands, so the API root has to supply whatever separator comes
    // before it.
    return MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + path, pairs, {});
}

std::shared_ptr<MMHTTPRequest> smsRequest(int64_t type, const std::string& tel) {
    return formPost("MobileMessage/sendMobileMessage", {{"type", std::to_string(type)}, {"mobile_number", tel}});
}

void pushPhoneStep(const std::string& title, int64_t codeType) {
    auto app = AppDelegate::current();
    // Without a running app or its navigation controller there is nowhere to push, and the call
    // does nothing.
    if (!app || !app->nav()) {
        return;
    }
    auto step = std::make_shared<FindPwdViewController>();
    step->setTitleString(title);
    step->setCodetype(codeType);
    app->nav()->pushViewController(step, true);
}

void closePhoneFlow() {
    auto app = AppDelegate::current();
    auto nav = app ? app->nav() : nullptr;
    if (!nav) {
        return;
    }
    auto stack = nav->viewControllers();
    // Searches from the top of the stack down to index 1, so there is a screen at - 1 to return
    // to. With [root, settings, phone step, code step] the match is at 2 and the pop goes to
    // settings, taking both steps off together.
    for (size_t at = stack.size(); at-- > 1;) {
        if (std::dynamic_pointer_cast<FindPwdViewController>(stack[at])) {
            nav->popToViewController(stack[at - 1], true);
            return;
        }
    }
    // With no phone step on the stack, just the top screen is closed.
    nav->popViewController(true);
}

} // namespace account_form
