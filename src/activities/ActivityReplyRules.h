#pragma once
// Reply rules the two activity records share: an activity without its ids or its seller's
// essentials is no activity at all, so later requests never go out for a made-up id.

#include "kit/base/Value.h"

#include <string>

namespace activityRule {
// The text form of the value; a missing, null or empty one refuses the record.
bool requiredID(std::string& field, const kit::Value* found);
// The text form of the value; a missing or empty one refuses the record, null leaves it empty.
bool requiredText(std::string& field, const kit::Value* found);
} // namespace activityRule
