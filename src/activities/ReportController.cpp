/*
 * Builds a screen with one text box, a length hint and a submit button, then hands the typed
 * reason to the network manager. The views are placed from the text view's frame, so that view is
 * built first. Submitting reads the text, starts the report and leaves the screen without waiting
 * for a reply.
 */
#include "ReportController.h"

#include "ActivityNetManager.h"

#include "AppDelegate.h"
#include "widgets/Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PlaceholderTextView.h"

using namespace kit::ui;

void ReportController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("填写举报原因");
    buildTextView();
    buildLengthHint();
    buildSubmitButton();
}

void ReportController::buildTextView() {
    m_textView = std::make_shared<PlaceholderTextView>(Rect{15, 15, viewWidth() - 30, 175});
    m_textView->setPlaceholder("  请填写举报的原因");
    m_textView->setBorderWidth(0.5);
    m_textView->setBorderColor(Color::fromRGB(228, 228, 228));
    m_textView->setFont(Font::system(15));
    m_textView->setTextColor(Color::fromRGB(153, 153, 153));
    m_textView->setBackgroundColor(Color::fromRGB(247, 247, 247));
    view()->addSubview(m_textView);
}

// Only a hint: the text is neither counted nor cut.
void ReportController::buildLengthHint() {
    Rect box = m_textView->frame();
    // Added after the text view, so it lies over its bottom right corner, 5 points in from both
    // edges. With the box ending at y 190 the hint spans 165 to 185.
    auto hint = std::make_shared<Label>(Rect{box.maxX() - 90, box.maxY() - 25, 85, 20});
    hint->setFont(Font::system(13));
    hint->setTextColor(Color::fromRGB(153, 153, 153));
    hint->setText("限200字以内");
    hint->setEnabled(false);
    view()->addSubview(hint);
}

void ReportController::buildSubmitButton() {
    double width = viewWidth();
    m_sumbitButton = Button::make(ButtonType::Custom, {width / 4, m_textView->frame().maxY() + 20, width / 2, 40});
    m_sumbitButton->setCornerRadius(4);
    m_sumbitButton->setBackgroundColor(Color::fromRGB(254, 84, 89));
    m_sumbitButton->setTitle("确认提交");
    m_sumbitButton->titleLabel()->setFont(Font::system(18));
    auto weak = weakSelf<ReportController>();
    m_sumbitButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->sumbitAction();
        }
    });
    view()->addSubview(m_sumbitButton);
}

void ReportController::sumbitAction() {
    // The hint is no part of the text: nothing typed sends an empty reason.
    std::string reason = Utils::removeBothEndsSpacesAndEnter(m_textView->text());
    // Without an activity id no report is sent, yet the screen still closes below. The reply
    // callback is empty because this screen does nothing with the outcome.
    if (!m_activityId.empty()) {
        ActivityNetManager::sharedManager()->userReportWsWithAcId(m_activityId, reason, [](const kit::Value&) {});
    }
    m_textView->resignFirstResponder();
    if (auto app = AppDelegate::current(); app && app->nav()) {
        app->nav()->popViewController(true);
    }
}

void ReportController::touchesBegan(const Touches&) {
    // The text view exists only after viewDidLoad, so an earlier touch is ignored.
    if (m_textView) {
        m_textView->resignFirstResponder();
    }
}
