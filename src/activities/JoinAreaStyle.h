#pragma once
// What the join area and its task view share: their colours, and the one way they show prompts,
// alerts and copies, which is the web pages' dispatcher, so that the app shows the same alerts
// everywhere.

#include "WsWebWithJS.h"

#include "kit/base/Value.h"
#include "kit/ui/Color.h"

namespace join_area {

inline const kit::ui::Color Brand = kit::ui::Color::fromRGB(228, 44, 49);
inline const kit::ui::Color DarkText = kit::ui::Color::fromRGB(85, 85, 85);
inline const kit::ui::Color GreyText = kit::ui::Color::fromRGB(153, 153, 153);
inline const kit::ui::Color StripBackground = kit::ui::Color::fromRGB(247, 247, 247);

// Hands a ready-made action message ({"action": "alert", "title": ..., "content": ...}) to the
// dispatcher, with no web page behind it.
inline void dispatch(const kit::Value& message) {
    WsWebWithJS::sharedManager()->dealWebViewWithJS(message, nullptr);
}

} // namespace join_area
