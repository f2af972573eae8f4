/*
 * Lays out a sheet with a camera button, a library button and a cancel button, and passes what the
 * user does to a weakly held delegate. Source buttons carry their choice in their tag, which
 * chooseSource hands on unchanged; the cancel button and touches on the sheet itself share
 * cancel(). The sheet never moves or hides itself, so without a live delegate it stays where it
 * is.
 */
#include "EditPhotoView.h"

#include "BundlePicture.h"
#include "UILabel_Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"

using namespace kit::ui;

namespace {

std::shared_ptr<Label> caption(const Rect& frame, const char* text) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::system(11));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::fromRGB(136, 136, 136));
    label->setText(text);
    return label;
}

} // namespace

std::shared_ptr<EditPhotoView> EditPhotoView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<EditPhotoView>(frame);
    // A separate step because build takes weak pointers to the view, which needs a shared_ptr to
    // own it already.
    view->build();
    return view;
}

EditPhotoView::EditPhotoView(const Rect& frame) : View(frame) {}

void EditPhotoView::build() {
    double w = bounds().size.width;
    auto panel = std::make_shared<View>(Rect{0, 0, w, 188});
    panel->setBackgroundColor(Color::white());
    // Must be the first subview: addSourceButton finds the panel as subviews().front().
    addSubview(panel);

    auto title = UILabel_Utils::defLabelWithFrame({(w - 100) / 2, 12, 100, 16}, Font::system(15));
    title->setTextAlignment(TextAlignment::Center);
    title->setText("设置你的靓照");
    panel->addSubview(title);

    // The title ends at 28, so the buttons span 38 to 98 and the captions 98 to 110, clear of the
    // cancel button at 135. At a width of 320 the buttons start at x 80 and 180.
    double y = title->frame().maxY() + 10;
    auto camera = addSourceButton({80, y, 60, 60}, CameraTag, "head_camera.png");
    panel->addSubview(caption({camera->frame().minX(), camera->frame().maxY(), 60, 12}, "拍照"));
    auto library = addSourceButton({w - 140, y, 60, 60}, LibraryTag, "head_library.png");
    panel->addSubview(caption({library->frame().midX() - 50, library->frame().maxY(), 100, 12}, "从照片中选取"));

    // 135 + 53 fills the panel to its lower edge at 188; a change to either height has to keep
    // that sum.
    auto cancelButton = Button::make(ButtonType::Custom, {0, 135, w, 53});
    cancelButton->setBackgroundColor(Color::fromRGB(239, 239, 244));
    cancelButton->setTitle("取消");
    cancelButton->setTitleColor(Color::black());
    cancelButton->titleLabel()->setFont(Font::system(23));
    cancelButton->setBackgroundImage(bundlePicture("personal_bg.png"), ControlState::Highlighted);
    std::weak_ptr<EditPhotoView> weak = weakSelf<EditPhotoView>();
    cancelButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto view = weak.lock()) {
            view->cancel();
        }
    });
    panel->addSubview(cancelButton);
}

std::shared_ptr<Button> EditPhotoView::addSourceButton(const Rect& frame, int64_t tag, const char* picture) {
    auto button = Button::make(ButtonType::Custom, frame);
    button->setTag(tag);
    button->setImage(bundlePicture(picture));
    // The view tree holds the button and the button holds this handler, so a strong pointer to the
    // sheet would form a cycle.
    std::weak_ptr<EditPhotoView> weak = weakSelf<EditPhotoView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
        if (auto view = weak.lock()) {
            view->chooseSource(static_cast<Button&>(sender));
        }
    });
    subviews().front()->addSubview(button);
    return button;
}

void EditPhotoView::chooseSource(Button& button) {
    // The grey tint marks the press even when no delegate is left to hear of it; the timer below
    // takes it off after half a second.
    button.setBackgroundColor(Color::black().withAlpha(0.2));
    if (auto delegate = m_delegate.lock()) {
        delegate->presentEditPhotoViewWithSelectTag(button.tag());
    }
    // Weak, so the pending timer does not keep the button alive if the sheet goes away within that
    // half second.
    std::weak_ptr<View> pressed = button.shared_from_this();
    // Each press clears its own button, also when the other one is pressed meanwhile.
    kit::AppContext::current().loop().schedule(0.5, [pressed] {
        if (auto view = pressed.lock()) {
            view->setBackgroundColor(Color::clear());
        }
    });
}

void EditPhotoView::cancel() {
    // Only reports; the owner slides the sheet out in response.
    if (auto delegate = m_delegate.lock()) {
        delegate->dissmissEditPhotoView();
    }
}

void EditPhotoView::touchesBegan(const Touches& /*touches*/) {
    cancel();
}
