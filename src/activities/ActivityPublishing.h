#pragma once
// Who may publish red-envelope activities, and the orange "发起活动" button under the user's own
// activity list that opens the publishing form (the activity tab and the get-fans hub show it;
// the own list keeps room for it).

#include "kit/ui/Button.h"

#include <memory>

namespace activity_publishing {

constexpr double ButtonHeight = 40;

// Whether the user's union details allow publishing ("is_fabu_ac" present, not null and true).
// The get-fans hub asks only this.
bool detailsAllowPublishing();
// A union member whose details allow publishing: what the activity lists and tab ask.
bool userMayPublish();
// The button, its picture after its title; a tap opens the publishing form.
std::shared_ptr<kit::ui::Button> makePublishButton(const kit::ui::Rect& frame);
void pushPublishForm();

} // namespace activity_publishing
