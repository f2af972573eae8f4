#pragma once
// The look the activity screens share (the publishing form, the fee step, the detail and its
// panels, the preview and its join area): the orange of their actions, the greys of their texts
// and frames, the white boxes with a hairline frame, and the labels and buttons built the same way
// on each of them.

#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

namespace activity_style {

inline kit::ui::Color orange() {
    return kit::ui::Color::fromRGB(255, 148, 0);
}
inline kit::ui::Color frameGrey() {
    return kit::ui::Color::fromRGB(228, 228, 228);
}
inline kit::ui::Color darkText() {
    return kit::ui::Color::fromRGB(85, 85, 85);
}
inline kit::ui::Color lightText() {
    return kit::ui::Color::fromRGB(153, 153, 153);
}
inline kit::ui::Color pageGrey() {
    return kit::ui::Color::fromRGB(247, 247, 247);
}
inline kit::ui::Color red() {
    return kit::ui::Color::fromRGB(228, 44, 49);
}

// White with a 0.5-point frame of `frameGrey`.
void frameBox(kit::ui::View& view);
// A one-line label.
std::shared_ptr<kit::ui::Label> label(const kit::ui::Rect& frame, const std::string& text, const kit::ui::Font& font,
                                      const kit::ui::Color& colour);
// A filled button with an 18-point white title and corner radius 4 ("确认，下一步", "删除").
std::shared_ptr<kit::ui::Button> filledButton(const kit::ui::Rect& frame, const std::string& title,
                                              const kit::ui::Color& fill, std::function<void()> action);
// An orange title with the arrow picture after it ("立即查看", "立即预览").
std::shared_ptr<kit::ui::Button> arrowButton(const kit::ui::Rect& frame, const std::string& title,
                                             std::function<void()> action);
// The bar at the foot of a screen: 50 high on the page grey with a hairline frame, kept at the
// bottom of `view` when the view changes height.
std::shared_ptr<kit::ui::View> bottomBar(kit::ui::View& view);

} // namespace activity_style
