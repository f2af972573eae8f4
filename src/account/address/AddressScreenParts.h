#pragma once
// Pieces the address screens share: the app's one stack they push onto and pop, the text button on the right of their
// navigation bar ("管理", "保存") and the 44-point bar at their foot with a hairline across its top and, 6 below it and
// centred, one round brand-red button ("添加新地址", "设为默认收货地址").

#include "kit/ui/Button.h"
#include "kit/ui/Font.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class NavigationController;
class NavigationItem;
class View;
} // namespace kit::ui

namespace address_parts {

constexpr double BottomBarHeight = 44;

// Sets a borderless button titled `title` of `size` as the right bar item.
std::shared_ptr<kit::ui::Button> setRightTextItem(kit::ui::NavigationItem& item, const std::string& title,
                                                  kit::ui::Size size, const kit::ui::Font& font,
                                                  std::function<void()> action);
// Adds the bar to the foot of `view`; its button is `buttonWidth` wide.
std::shared_ptr<kit::ui::Button> addBottomBar(kit::ui::View& view, const std::string& title, double buttonWidth,
                                              std::function<void()> action);

} // namespace address_parts
