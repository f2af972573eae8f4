/*
 * Builds a feedback form and sends what is typed in it through the shared feedback client.
 * viewDidLoad lays out the form; while the user types, shouldChangeText vets each edit before it
 * happens and textViewDidChange refreshes the counter after it. uploadAdvise checks both fields,
 * locks the view and posts. The answer comes back through postFinished, which unlocks the view,
 * records the outcome in m_delivered and shows an alert. Closing that alert leaves the page only
 * if m_delivered is true.
 */
#include "SuggestViewController.h"

#include "AppConfig.h"
#include "BundlePicture.h"
#include "MMUserInfoManager.h"
#include "RecBottomView.h"
#include "Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/PlaceholderTextView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// Shared by the text box, the QQ field and the bottom view, so the three outlines stay alike.
const Color FieldBorder = Color::fromRGB(228, 228, 228);

} // namespace

SuggestViewController::~SuggestViewController() {
    // m_textView is null if the view was never loaded. textView() hands out shared ownership, so
    // the text view can outlive this page and must not keep it as its delegate.
    if (m_textView) {
        m_textView->setDelegate({});
    }
}

void SuggestViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("建议与帮助");
    view()->setBackgroundColor(Color::fromRGB(249, 249, 249));
    buildForm();
    // The night overlay goes in after the form, so that it lies above everything buildForm added.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

// Each frame is derived from the one above it, so the build order matters. With a view 320 wide
// the text box spans y 10 to 135, the QQ field 140 to 170, the send button 180 to 208, and the
// bottom view is asked to start at 218 with height 240.
void SuggestViewController::buildForm() {
    auto weak = weakSelf<SuggestViewController>();
    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_contentView->setBackgroundColor(Color::clear());
    view()->addSubview(m_contentView);
    double width = view()->bounds().width();

    m_textView = std::make_shared<kit::ui::PlaceholderTextView>(Rect{8, 10, width - 16, 125});
    m_textView->setPlaceholder("写评论...");
    m_textView->setBorderWidth(1);
    m_textView->setBorderColor(FieldBorder);
    m_textView->setFont(Font::system(15));
    m_textView->setDelegate(sharedSelf<SuggestViewController>());
    m_contentView->addSubview(m_textView);
    const Rect& box = m_textView->frame();
    // The counter sits inside the box's lower right corner: for a 320 wide view the box ends at x
    // 312 and y 135, which puts the label at x 242, y 120. It is added after the text view so that
    // it is drawn over it.
    m_statusLabel = std::make_shared<kit::ui::Label>(Rect{box.maxX() - 10 - 60, box.maxY() - 3 - 12, 60, 12});
    m_statusLabel->setFont(Font::system(11));
    m_statusLabel->setTextColor(Color::black());
    m_statusLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    m_contentView->addSubview(m_statusLabel);
    showCount();

    m_tfQQ = std::make_shared<kit::ui::TextField>(Rect{box.minX(), box.maxY() + 5, box.width(), 30});
    m_tfQQ->setPlaceholder("QQ号码（必填）");
    m_tfQQ->setBorderWidth(1);
    m_tfQQ->setBorderColor(FieldBorder);
    m_tfQQ->setFont(Font::system(15));
    m_tfQQ->setBackgroundColor(Color::white());
    // An empty view 5 points wide, always shown, keeps the typed number off the left border.
    m_tfQQ->setLeftView(std::make_shared<kit::ui::View>(Rect{0, 0, 5, 30}));
    m_tfQQ->setLeftViewMode(kit::ui::TextFieldViewMode::Always);
    m_contentView->addSubview(m_tfQQ);

    const Rect& field = m_tfQQ->frame();
    auto send = kit::ui::Button::make(kit::ui::ButtonType::Custom, {field.maxX() - 65, field.maxY() + 10, 65, 28});
    send->setImage(bundlePicture("advise_upload.png"));
    // The page owns the scroll view, which holds the button and so this closure; a strong pointer
    // to the page here would form a cycle that never frees it.
    send->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->uploadAdvise();
        }
    });
    m_contentView->addSubview(send);

    auto bottom = RecBottomView::initWithFrame({box.minX(), send->frame().maxY() + 10, box.width(), 240}, 1);
    bottom->setBorderWidth(0.5);
    bottom->setBorderColor(FieldBorder);
    m_contentView->addSubview(bottom);
    // The extra point keeps the bottom view's lower border within the scrollable area.
    m_contentView->setContentSize({width, bottom->frame().maxY() + 1});
    m_tapRecognizer = std::make_shared<kit::ui::TapGestureRecognizer>([weak](kit::ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->cancelInput();
        }
    });
    m_tapRecognizer->setDelegate(weak);
    m_contentView->addGestureRecognizer(m_tapRecognizer);
}

bool SuggestViewController::gestureRecognizerShouldReceiveTouch(kit::ui::GestureRecognizer& recognizer,
                                                                const kit::ui::Touch& touch) {
    // Other recognizers keep the base class's rule; only the form's own tap is filtered below.
    if (&recognizer != m_tapRecognizer.get()) {
        return MMViewController::gestureRecognizerShouldReceiveTouch(recognizer, touch);
    }
    // Taps on the fields and the send button are theirs.
    std::shared_ptr<kit::ui::View> touched = touch.view();
    // A touch without a view counts as one on the empty form and is accepted. The cast covers the
    // send button and any other control without naming them.
    return !touched || (touched != m_textView && touched != m_tfQQ && !dynamic_cast<kit::ui::Control*>(touched.get()));
}

void SuggestViewController::cancelInput() {
    m_textView->resignFirstResponder();
}

bool SuggestViewController::shouldChangeText(kit::ui::TextView& textView, kit::ui::TextRange range,
                                             const std::string& replacement) {
    // Works out the text as it would be after the edit, so that replaced characters are not
    // counted twice. With 198 units typed and 3 of them selected, pasting 5 gives 200 and passes,
    // while pasting 6 gives 201 and is refused whole, not shortened. Lengths are UTF-16 units, so
    // a character outside the basic plane, such as most emoji, counts as two.
    std::string changed = kit::utf16ReplaceRange(textView.text(), range.location, range.length, replacement);
    return kit::utf16Length(changed) <= MaxLength;
}

void SuggestViewController::textViewDidChange(kit::ui::TextView&) {
    showCount();
}

void SuggestViewController::showCount() {
    // The cap keeps the label from reading more than "200/200", whatever the text view holds.
    size_t length = std::min(kit::utf16Length(m_textView->text()), MaxLength);
    m_statusLabel->setText(std::to_string(length) + "/" + std::to_string(MaxLength));
}

std::string SuggestViewController::contactUid() {
    // A missing user and a user record without an id both end as "-1", so the contact field is
    // never empty.
    std::optional<kit::Value> user = MMUserInfoManager::sharedPaser()->curUserInfo();
    std::string uid = user ? kit::readText(*user, "uid") : std::string();
    return uid.empty() ? "-1" : uid;
}

void SuggestViewController::uploadAdvise() {
    // Both checks run before the view is locked, so an early return leaves the form usable. Blank
    // text returns silently, a blank QQ number with a message.
    std::string text = Utils::removeBothEndsSpacesAndEnter(m_textView->text());
    if (text.empty()) {
        return;
    }
    std::string qq = Utils::removeBothEndsSpacesAndEnter(m_tfQQ->text());
    if (qq.empty()) {
        Utils::showCusRe("请输入QQ号码");
        return;
    }
    // Blocks a second send while the first is under way. Every path from here must reach a
    // callback that turns interaction back on, or the page stays frozen, its controls included.
    view()->setUserInteractionEnabled(false);
    m_textView->resignFirstResponder();
    auto client = kit::FeedbackClient::shared();
    // The key and the delegate have to be set before post, since the result is reported to that
    // delegate.
    client->setAppKey(AppConfig::shared()->value("analytics_app_key"), weakSelf<SuggestViewController>());
    // Cut before the QQ number is appended, so the number is never lost. A text of 255 units stays
    // whole; one of 256 becomes 254.
    if (kit::utf16Length(text) >= CutFrom) {
        text = kit::utf16Substring(text, 0, CutTo);
    }
    kit::Value content = {
        {"content", text + "。QQ:" + qq}, {"type", "user_reply"}, {"contact", {{"uid", contactUid()}}}};
    // A post refused at once takes the same failure path as one that fails later, which also
    // unlocks the view.
    if (!client->post(content)) {
        postFinished("the feedback client has no application key");
    }
}

void SuggestViewController::postFinished(const std::optional<std::string>& error) {
    view()->setUserInteractionEnabled(true);
    // The presence of an error decides, not its wording: even an empty error string counts as a
    // failure.
    m_delivered = !error;
    auto alert = std::make_shared<kit::ui::AlertView>(
        "温馨提示", m_delivered ? "你的建议已成功送达，非常感谢~" : "矮油~没提交成，再来~",
        weakSelf<SuggestViewController>(), "确定");
    alert->show();
}

void SuggestViewController::fetchFinished(const std::optional<std::string>&) {
    view()->setUserInteractionEnabled(true);
}

void SuggestViewController::alertViewClickedButtonAtIndex(kit::ui::AlertView&, int buttonIndex) {
    view()->setUserInteractionEnabled(true);
    // m_delivered still holds the result postFinished recorded before it showed the alert, so the
    // failure alert leaves the page open.
    if (buttonIndex == 0 && m_delivered) {
        navLeftButtonAction();
    }
}
