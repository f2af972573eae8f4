/*
 * Lets the user pick one of two list styles by tapping a picture or its caption, and stores the
 * choice on confirmation. Until then a tap changes only the pending m_index and the drawing, so
 * the stored setting stays as it was. Confirming writes the setting in a form that suits observers
 * who step it themselves, then checks the result and closes the screen.
 */
#include "StyleChangeController.h"

#include "goods/ListStyleSet.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <utility>

using namespace kit::ui;

namespace {

constexpr double CaptionGap = 8;
constexpr double CaptionHeight = 20;
constexpr double ConfirmWidth = 175;
constexpr double ConfirmHeight = 37.5;
// The application frame's height on 3.5-inch phones, which get the tighter layout.
constexpr double CompactFrameHeight = 460;

Color selectionColor() {
    return Color::fromRGB(238, 88, 88);
}

Color plainColor() {
    return Color::fromRGB(170, 170, 170);
}

} // namespace

void StyleChangeController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    createUI();
}

void StyleChangeController::createUI() {
    m_question = std::make_shared<Label>(Rect{});
    m_question->setBackgroundColor(Color::clear());
    m_question->setFont(Font::system(18));
    m_question->setTextColor(Color::fromRGB(123, 123, 123));
    m_question->setTextAlignment(TextAlignment::Center);
    m_question->setNumberOfLines(2);
    m_question->setLineBreakMode(LineBreakMode::CharWrap);
    m_question->setText(Question);
    view()->addSubview(m_question);

    m_confirm = Button::make(ButtonType::Custom, {});
    m_confirm->setBackgroundImage(bundlePicture("nextStep01.png"));
    m_confirm->setTitle("确定");
    m_confirm->setTitleColor(Color::white());
    std::weak_ptr<StyleChangeController> weak = weakSelf<StyleChangeController>();
    // The controller owns the button, so the handler holds it weakly to avoid a cycle.
    m_confirm->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->next();
        }
    });
    view()->addSubview(m_confirm);

    // buildOption fills the image and label members passed by reference. Both options must be
    // built before layoutUI, which reads their frames and sets them.
    buildOption(m_smallImage, m_smallLabel, "small_default.png", SmallCaption, &StyleChangeController::setSmallSelect);
    buildOption(m_bigImage, m_bigLabel, "big_default.png", BigCaption, &StyleChangeController::setBigSelect);
    layoutUI();

    // The stored value is kept exactly as read, even if it is neither Small nor Big. Such a value
    // is drawn as the small style, yet next() writes it back unchanged unless an option is tapped.
    m_index = kit::AppContext::current().settings().integerForKey(ListStyleSet::SettingKey);
    showSelection(m_index == ListStyleSet::Big);
}

void StyleChangeController::viewDidLayoutSubviews() {
    MMViewController::viewDidLayoutSubviews();
    // A layout pass may come before createUI has made the views; the button serves as the sign
    // that they exist.
    if (m_confirm) {
        layoutUI();
    }
}

void StyleChangeController::layoutUI() {
    double width = viewWidth();
    double height = viewHeight();
    // The match is exact: a frame of any height other than 460 gets the 40-point bottom margin.
    bool compact = Screen::current().applicationFrame().size.height == CompactFrameHeight;
    m_question->setFrame({60, 25, width - 120, 56});
    double buttonTop = height - ConfirmHeight - (compact ? 20 : 40);
    m_confirm->setFrame({(width - ConfirmWidth) / 2, buttonTop, ConfirmWidth, ConfirmHeight});

    // The two options share the space between the question and the button evenly.
    Size picture = m_smallImage->frame().size;
    double optionHeight = picture.height + CaptionGap + CaptionHeight;
    double top = m_question->frame().maxY();
    // The free height is split into three gaps: above, between and below the options. In a
    // 504-point view with the 40-point margin the button starts at 426.5 and the question ends at
    // 81; with 100-point pictures each option takes 128, leaving gaps of about 29.8. When space
    // runs out, the zero floor stops the options from moving up over the question.
    double gap = std::max(0.0, (buttonTop - top - 2 * optionHeight) / 3);
    double y = top + gap;
    for (const auto& [image, label] : {std::pair{m_smallImage, m_smallLabel}, std::pair{m_bigImage, m_bigLabel}}) {
        image->setFrame({(width - picture.width) / 2, y, picture.width, picture.height});
        label->setFrame({0, image->frame().maxY() + CaptionGap, width, CaptionHeight});
        y += optionHeight + gap;
    }
}

void StyleChangeController::buildOption(std::shared_ptr<ImageView>& image, std::shared_ptr<Label>& label,
                                        const char* picture, const char* caption,
                                        void (StyleChangeController::*select)()) {
    ImagePtr shown = bundlePicture(picture);
    // The frame takes the picture's size here because layoutUI later reads it back; a picture that
    // fails to load counts as zero by zero.
    image = std::make_shared<ImageView>(Rect{{0, 0}, shown ? shown->size() : Size{}});
    image->setImage(shown);
    label = std::make_shared<Label>(Rect{});
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::system(14));
    label->setTextAlignment(TextAlignment::Center);
    label->setText(caption);

    std::weak_ptr<StyleChangeController> weak = weakSelf<StyleChangeController>();
    // Picture and caption each get a recognizer of their own with the same action, so a tap on
    // either selects the option.
    for (const std::shared_ptr<View>& target :
         {std::static_pointer_cast<View>(image), std::static_pointer_cast<View>(label)}) {
        target->setUserInteractionEnabled(true);
        target->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, select](GestureRecognizer&) {
            if (auto self = weak.lock()) {
                ((*self).*select)();
            }
        }));
        view()->addSubview(target);
    }
}

// Changes only the look and leaves m_index alone, which lets createUI draw a stored value without
// replacing it.
void StyleChangeController::showSelection(bool big) {
    m_smallImage->setImage(bundlePicture(big ? "small_default.png" : "small_select.png"));
    m_smallLabel->setTextColor(big ? plainColor() : selectionColor());
    m_bigImage->setImage(bundlePicture(big ? "big_select.png" : "big_default.png"));
    m_bigLabel->setTextColor(big ? selectionColor() : plainColor());
}

void StyleChangeController::setSmallSelect() {
    showSelection(false);
    m_index = ListStyleSet::Small;
}

void StyleChangeController::setBigSelect() {
    showSelection(true);
    m_index = ListStyleSet::Big;
}

// Suppose Small is chosen: Big is stored first, the notification carries Small, and an observer
// that steps the setting turns Big into Small. The value read back then matches and nothing more
// is written. With no observer it still reads Big, so Small is stored directly.
void StyleChangeController::next() {
    auto& store = kit::AppContext::current().settings();
    // The home top bar moves the stored style one step (1 → 3, 3 → 1) on every "setUserConfig"
    // and then restyles the home lists, so the style before the chosen one is stored for its step
    // to land on the choice. A style that no step reaches (2, kept when nothing was tapped) is
    // stored as it is and not announced.
    bool announced = m_index == ListStyleSet::Small || m_index == ListStyleSet::Big;
    int64_t beforeStep = m_index == ListStyleSet::Small ? ListStyleSet::Big : ListStyleSet::Small;
    store.setInteger(ListStyleSet::SettingKey, announced ? beforeStep : m_index);
    // The value to step from must be in the settings before the notification is posted, since the
    // observer starts from what is stored.
    store.synchronize();
    if (announced) {
        // The check that follows reads the setting straight after this call, so it relies on
        // observers having made their step by the time post returns.
        kit::AppContext::current().notifications().post(SetUserConfigNotification, m_index);
        // No home page took the step (none is running): the choice is stored as it is.
        if (store.integerForKey(ListStyleSet::SettingKey) != m_index) {
            store.setInteger(ListStyleSet::SettingKey, m_index);
            store.synchronize();
        }
    }
    MMViewController::navLeftButtonAction();
}
