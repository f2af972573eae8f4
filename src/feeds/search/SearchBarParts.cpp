/*
 * Builds the title bar, back button and search field of the search screens, and reads the text to
 * search for out of such a field. Callers pass plain actions, which `calling` turns into control
 * handlers. The magnifier only runs the action it was given; that action is expected to call
 * `takeSearchText` itself, as does the handler of the return key.
 */
#include "SearchBarParts.h"

#include "app/AppColors.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

using namespace kit::ui;

namespace search_bar {

namespace {

const Color FieldGrey = Color::fromRGB(242, 242, 242);

// Drops the control argument and makes an empty action harmless: calling an empty `std::function`
// would throw.
std::function<void(Control&)> calling(std::function<void()> action) {
    return [action = std::move(action)](Control&) {
        if (action) {
            action();
        }
    };
}

} // namespace

Color brandRed() {
    return app_colors::brandRed();
}

std::shared_ptr<View> makeTitleBar(double top, double width) {
    auto bar = std::make_shared<View>(Rect{0, top, width, BarHeight});
    bar->setBackgroundColor(brandRed());
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    return bar;
}

std::shared_ptr<Button> makeBackButton(std::function<void()> action) {
    auto back = Button::make(ButtonType::Custom, {0, 0, 40, 40});
    back->setBackgroundColor(Color::clear());
    back->setImage(bundlePicture("goBack.png"), ControlState::Normal);
    back->setImage(bundlePicture("goBack_h.png"), ControlState::Highlighted);
    back->addTarget(ControlEvent::TouchUpInside, calling(std::move(action)));
    return back;
}

std::shared_ptr<TextField> makeSearchField(const Rect& frame, std::weak_ptr<TextFieldDelegate> delegate,
                                           std::function<void()> search, const std::string& magnifier) {
    auto field = std::make_shared<TextField>(frame);
    field->setDelegate(std::move(delegate));
    field->setCornerRadius(6);
    field->setClipsToBounds(true);
    field->setPlaceholder(Placeholder);
    field->setBackgroundColor(FieldGrey);
    field->setReturnKeyType(ReturnKeyType::Search);
    // The key counts typed spaces as text, so a blank search can still be sent; `takeSearchText`
    // sorts it out after trimming.
    field->setEnablesReturnKeyAutomatically(true);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);

    auto left = std::make_shared<View>(Rect{0, 0, 25, 30});
    left->setBackgroundColor(FieldGrey);
    // The button takes 15 of the 25 points and starts at 5, which leaves 5 free before the text.
    // The left view has the field's own grey, so no seam shows.
    auto button = Button::make(ButtonType::Custom, {5, 0, 15, 30});
    button->setImage(bundlePicture(magnifier), ControlState::Normal);
    button->addTarget(ControlEvent::TouchUpInside, calling(std::move(search)));
    left->addSubview(button);
    field->setLeftView(left);
    field->setLeftViewMode(TextFieldViewMode::Always);
    return field;
}

std::optional<std::string> takeSearchText(TextField& field) {
    std::string text = Utils::removeBothEndsSpacesAndEnter(field.text());
    // This check has to stand before `resignFirstResponder`, or the keyboard would close on a text
    // the user still has to correct. The field keeps what was typed; only the returned copy is
    // trimmed, so " shoes " gives "shoes".
    if (Utils::stringContainsEmoji(text)) {
        Utils::showCusRe(EmojiToast);
        return std::nullopt;
    }
    field.resignFirstResponder();
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace search_bar
