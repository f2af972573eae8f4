/*
 * Builds a small waiting box in code and moves it between running, done and failed. A box has to
 * come from init, because build makes the label and pictures that the state methods write to.
 * setUpState picks the words and leaves the spinner and check to showState, which setTitle shares
 * for free text.
 */
#include "UploadWaitView.h"

#include "BundlePicture.h"
#include "UILabel_Utils.h"

#include "net/QuietFailures.h"

using namespace kit::ui;

namespace {

// The search resumes behind the inserted word, so no replacement is read twice: "修改失败" becomes
// "上传失败".
std::string uploadWording(std::string text) {
    const std::string from = "修改";
    const std::string to = "上传";
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

std::shared_ptr<UploadWaitView> UploadWaitView::init() {
    auto view = std::make_shared<UploadWaitView>();
    view->build();
    return view;
}

UploadWaitView::UploadWaitView() : View(Rect{0, 0, 160, 100}) {}

void UploadWaitView::showRunning(std::shared_ptr<UploadWaitView>& box, kit::ui::View& host) {
    if (!box) {
        box = init();
        host.addSubview(box);
    }
    // Centred on every call, not just the first, so a host that has changed size still gets the
    // box in its middle.
    box->setCenter({host.bounds().midX(), host.bounds().midY()});
    box->setUpState(0);
    box->setHidden(false);
    host.bringSubviewToFront(box);
    host.setUserInteractionEnabled(false);
}

void UploadWaitView::build() {
    setBackgroundColor(Color::black().withAlpha(0.6));
    setCornerRadius(4);
    setClipsToBounds(true);

    m_check = std::make_shared<ImageView>(bundlePicture("confirm.png"));
    m_check->setCenter({80, 35});
    m_check->setHidden(true);
    addSubview(m_check);

    m_indicator = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    m_indicator->sizeToFit();
    m_indicator->setCenter({80, 35});
    addSubview(m_indicator);

    // The label's top is taken from the check's frame, so the check must be made and centred
    // first, hidden or not.
    m_label = UILabel_Utils::defLabelWithFrame({0, m_check->frame().maxY() + 13, 160, 30}, Font::system(20));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_label);
}

void UploadWaitView::setUpState(int64_t state) {
    m_upState = state;
    // A save that ended because its user left has nothing to tell: the box goes instead.
    if (state == 2 && QuietFailures::active()) {
        // Stops the spinner before the box goes; the label keeps its former words.
        showState(state);
        setHidden(true);
        return;
    }
    switch (state) {
    case 0:
        m_label->setText("修改中，请稍后");
        break;
    case 1:
        m_label->setText("修改完成");
        break;
    case 2:
        m_label->setText("修改失败");
        break;
    default:
        break;
    }
    showState(state);
    // The type is read only here, so a setType call shows at the next setUpState.
    if (m_type == 1) {
        m_label->setText(uploadWording(m_label->text()));
    }
}

void UploadWaitView::setTitle(const std::string& title, int64_t state) {
    m_label->setText(title);
    m_upState = state;
    showState(state);
}

void UploadWaitView::showState(int64_t state) {
    if (state == 0) {
        m_indicator->setHidden(false);
        m_indicator->startAnimating();
        m_check->setHidden(true);
    } else if (state == 1 || state == 2) {
        m_indicator->setHidden(true);
        m_indicator->stopAnimating();
        if (state == 1) {
            m_check->setHidden(false);
        }
    }
}
