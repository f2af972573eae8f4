#pragma once
// What the preference wizard's pages share: their title, "上一步"/"下一步" buttons and page label
// in the wizard's colours, and the alert when "下一步" finds nothing chosen.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

namespace wizard {

std::shared_ptr<kit::ui::Label> title(const kit::ui::Rect& frame, const std::string& text, bool centred);
std::shared_ptr<kit::ui::Label> pageLabel(const kit::ui::Rect& frame, const std::string& text);
// "下一步" on "nextStep01.png", running `action`.
std::shared_ptr<kit::ui::Button> nextButton(const kit::ui::Rect& frame, std::function<void()> action);
// "上一步" on "backStep.png": the wizard gives it no action.
std::shared_ptr<kit::ui::Button> backButton(const kit::ui::Rect& frame);
void showChooseFirstAlert();

// The choice mark of a tile, 16.5 pt square in the bottom-right corner of `picture`:
// "channel_select.png" when ticked, "channel_default.png" when not.
constexpr double MarkSide = 16.5;
std::shared_ptr<kit::ui::ImageView> markIn(const kit::ui::Rect& picture);
void showMark(kit::ui::ImageView& mark, bool selected);

} // namespace wizard
