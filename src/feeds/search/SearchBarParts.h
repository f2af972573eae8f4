#pragma once
// The parts the search screens build their red title bars from: the bar itself, its back button
// and the grey search field with the magnifier that searches too. The search screen, the search
// results and the other search views share them so that every search field looks and answers
// alike.

#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace search_bar {

constexpr const char* Placeholder = "输入商品名称、品牌...";
constexpr const char* EmojiToast = "暂不支持表情输入哦";
constexpr double BarHeight = 44;

kit::ui::Color brandRed();

// The red bar at `top`, as wide as `width`.
std::shared_ptr<kit::ui::View> makeTitleBar(double top, double width);
// The 40 × 40 back button at the bar's left end.
std::shared_ptr<kit::ui::Button> makeBackButton(std::function<void()> action);
// The search field: grey, rounded, the return key "Search" only with text, a clear button while
// editing, and the magnifier on its left that calls `search`.
std::shared_ptr<kit::ui::TextField> makeSearchField(const kit::ui::Rect& frame,
                                                    std::weak_ptr<kit::ui::TextFieldDelegate> delegate,
                                                    std::function<void()> search,
                                                    const std::string& magnifier = "search_icon.png");

// What a search field's search button reads: the text trimmed at both ends. A text with an emoji
// shows the toast and keeps the keyboard up; otherwise the keyboard goes down, and a blank text
// searches nothing. The text to search for, or nothing.
std::optional<std::string> takeSearchText(kit::ui::TextField& field);

} // namespace search_bar
