/*
 * Edits one of two texts, the nickname or the introduction; the edit type selects the title,
 * length limit and refusal messages from one small table. Confirming checks the text view's
 * content: a refusal raises a sheet and leaves the screen open, while an accepted text goes to the
 * delegate before the back action runs. The check works on the text and type passed to it, not on
 * the text view. Typing is not stopped at the limit; the counter just follows it.
 */
#include "EditIntroViewController.h"

#include "Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

struct EditKind {
    const char* title;
    int64_t maxLength;
    const char* emptyMessage;
    const char* tooLongMessage;
};

// Any type other than IntroType gets the nickname's rules. The entries are static, so the returned
// reference stays valid.
const EditKind& editKindOf(int64_t editType) {
    static const EditKind nick{"编辑昵称", 30, "昵称不能为空", "昵称长度不能超过30"};
    static const EditKind intro{"编辑简介", 60, "简介不能为空", "简介长度不能超过60"};
    return editType == EditIntroViewController::IntroType ? intro : nick;
}

} // namespace

int64_t EditIntroViewController::maxLengthOf(int64_t editType) {
    return editKindOf(editType).maxLength;
}

// Returns nullopt when the text is acceptable. Trimming serves the check alone, so the caller's
// text keeps its outer spaces. The limit is inclusive and counts UTF-16 units: an emoji stored as
// a surrogate pair takes two, so 15 of them fill the nickname's 30 and a 16th is refused.
std::optional<std::string> EditIntroViewController::refusalOf(const std::string& text, int64_t editType) {
    const EditKind& kind = editKindOf(editType);
    std::string trimmed = Utils::removeBothEndsSpacesAndEnter(text);
    if (trimmed.empty()) {
        return kind.emptyMessage;
    }
    if (int64_t(kit::utf16Length(trimmed)) > kind.maxLength) {
        return kind.tooLongMessage;
    }
    return std::nullopt;
}

void EditIntroViewController::showRefusal(const std::string& message, const std::shared_ptr<kit::ui::View>& inView) {
    auto sheet =
        std::make_shared<kit::ui::ActionSheet>(message, std::weak_ptr<kit::ui::ActionSheetDelegate>(), "确定", "");
    sheet->showInView(inView);
}

void EditIntroViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(editKindOf(m_editType).title);
    view()->setBackgroundColor(Color::fromRGB(249, 249, 249));
    buildConfirmButton();
    buildTextView();
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void EditIntroViewController::buildConfirmButton() {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 0, 60, 40});
    button->setTitle("确定");
    button->setTitleColor(Color::white());
    button->setTitleColor(Color::fromRGB(193, 147, 147), kit::ui::ControlState::Highlighted);
    // Held weakly, since the screen's navigation item keeps the button and a strong capture would
    // form a cycle.
    auto weak = weakSelf<EditIntroViewController>();
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->navRightButtonAction();
        }
    });
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(button));
}

void EditIntroViewController::buildTextView() {
    double width = view()->bounds().width();
    m_textView = std::make_shared<kit::ui::TextView>(Rect{(width - 300) / 2, 20, 300, 125});
    m_textView->setBorderWidth(1);
    m_textView->setBorderColor(Color::fromRGB(228, 228, 228));
    m_textView->setFont(kit::ui::Font::system(15));
    m_textView->setTextColor(Color::black());
    m_textView->setDelegate(sharedSelf<EditIntroViewController>());
    if (!m_editResult.empty()) {
        m_textView->setText(m_editResult);
    }
    view()->addSubview(m_textView);

    const Rect& box = m_textView->frame();
    // Sits inside the box's lower right corner: at a view width of 320 the box ends at x 310, y
    // 145, and the label spans 250–300 by 130–142.
    m_statusLabel = std::make_shared<kit::ui::Label>(Rect{box.maxX() - 10 - 50, box.maxY() - 3 - 12, 50, 12});
    m_statusLabel->setFont(kit::ui::Font::system(11));
    m_statusLabel->setTextColor(Color::black());
    m_statusLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    view()->addSubview(m_statusLabel);
    showCount();
}

void EditIntroViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    m_textView->becomeFirstResponder();
}

// Counts the untrimmed text, so 30 letters and two trailing spaces show "32/30" yet pass the
// check.
void EditIntroViewController::showCount() {
    m_statusLabel->setText(std::to_string(kit::utf16Length(m_textView->text())) + "/" +
                           std::to_string(maxLengthOf(m_editType)));
}

void EditIntroViewController::textViewDidChange(kit::ui::TextView&) {
    showCount();
}

void EditIntroViewController::navRightButtonAction() {
    m_textView->resignFirstResponder();
    if (std::optional<std::string> refusal = refusalOf(m_textView->text(), m_editType)) {
        showRefusal(*refusal, view());
        return;
    }
    // If the delegate is gone, the edit is dropped and the back action still runs.
    if (auto delegate = m_delegate.lock()) {
        delegate->introChangedWithEditResult(m_textView->text(), m_editType);
    }
    MMViewController::navLeftButtonAction();
}

void EditIntroViewController::touchesBegan(const kit::ui::Touches& touches) {
    m_textView->resignFirstResponder();
    MMViewController::touchesBegan(touches);
}
