#pragma once
// What the article screens share: how far a swipe to the right goes before it closes the screen,
// and the titled bar buttons ("取消", "发送") of the screens the user writes on.

#include "widgets/UIButton_Utils.h"

#include "kit/ui/Button.h"

#include <functional>
#include <memory>

namespace article_screens {

constexpr double PanBackDistance = 20;

inline std::shared_ptr<kit::ui::Button> barButton(const char* title, std::function<void()> action) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 0, 40, 30});
    UIButton_Utils::setTitle(*button, title);
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                      [action = std::move(action)](kit::ui::Control&) { action(); });
    return button;
}

} // namespace article_screens
