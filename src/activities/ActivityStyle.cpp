/*
 * Builds the views the activity screens have in common, with colours, fonts and frames already
 * applied. The named colours come from the header, so a shade changed there reaches the builders
 * that use it. The label and button builders return views without a parent, which the caller has
 * to add, while bottomBar adds its bar itself.
 */
#include "ActivityStyle.h"

#include "BundlePicture.h"

namespace activity_style {

namespace {

constexpr double FootBarHeight = 50;

} // namespace

void frameBox(kit::ui::View& view) {
    view.setBackgroundColor(kit::ui::Color::white());
    view.setBorderWidth(0.5);
    view.setBorderColor(frameGrey());
}

std::shared_ptr<kit::ui::Label> label(const kit::ui::Rect& frame, const std::string& text, const kit::ui::Font& font,
                                      const kit::ui::Color& colour) {
    auto made = std::make_shared<kit::ui::Label>(frame);
    made->setBackgroundColor(kit::ui::Color::clear());
    made->setFont(font);
    made->setTextColor(colour);
    made->setText(text);
    return made;
}

std::shared_ptr<kit::ui::Button> filledButton(const kit::ui::Rect& frame, const std::string& title,
                                              const kit::ui::Color& fill, std::function<void()> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setBackgroundColor(fill);
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    button->setTitle(title);
    button->setTitleColor(kit::ui::Color::white());
    button->titleLabel()->setFont(kit::ui::Font::system(18));
    // The action is called without a check, so it must not be empty: an empty std::function throws
    // when called. Its captures live as long as the button keeps this handler, so a screen that
    // owns the button is better captured weakly.
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                      [action = std::move(action)](kit::ui::Control&) { action(); });
    return button;
}

std::shared_ptr<kit::ui::Button> arrowButton(const kit::ui::Rect& frame, const std::string& title,
                                             std::function<void()> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(orange());
    button->titleLabel()->setFont(kit::ui::Font::system(14));
    button->setImage(bundlePicture("activity_arrow.png"));
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                      [action = std::move(action)](kit::ui::Control&) { action(); });
    return button;
}

std::shared_ptr<kit::ui::View> bottomBar(kit::ui::View& view) {
    kit::ui::Rect area = view.bounds();
    // Placed from the bounds as they are now: in a view 480 high the bar starts at 430.
    auto bar = std::make_shared<kit::ui::View>(
        kit::ui::Rect{0, area.size.height - FootBarHeight, area.size.width, FootBarHeight});
    bar->setBackgroundColor(pageGrey());
    bar->setBorderWidth(0.5);
    bar->setBorderColor(frameGrey());
    // The flexible top margin takes up later changes in height, so the bar keeps its own 50
    // points.
    bar->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleTopMargin);
    view.addSubview(bar);
    return bar;
}

} // namespace activity_style
