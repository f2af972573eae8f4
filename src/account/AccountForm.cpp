#include "AccountForm.h"

#include "BundlePicture.h"
#include "UploadWaitView.h"

#include "kit/ui/AlertView.h"

namespace account_form {

std::shared_ptr<kit::ui::Button> brandButton(const kit::ui::Rect& frame, const std::string& title,
                                             std::function<void()> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setBackgroundColor(kit::ui::Color::fromRGB(228, 44, 49));
    button->setTitle(title);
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

void showWaitBox(kit::ui::View& view, std::shared_ptr<UploadWaitView>& box, const std::string& title) {
    if (!box) {
        box = UploadWaitView::init();
        kit::ui::Rect bounds = view.bounds();
        box->setCenter({bounds.midX(), bounds.size.height / 2 - 25});
        view.addSubview(box);
    }
    view.setUserInteractionEnabled(false);
    box->setHidden(false);
    box->setTitle(title, 0);
}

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

} // namespace account_form
