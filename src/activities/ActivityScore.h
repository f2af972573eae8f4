#pragma once
// The rating of an activity as the ended card and the seller's header both show it: one decimal
// at most, so a server average such as 4.333… reads "（4.3 分）" and fits the short score label.

#include <string>

namespace activity_score {

// "4.3", "4.4" for 4.35, "5": rounded half up to one decimal, without a trailing zero.
std::string number(double score);
// "（4.3 分）".
std::string rated(double score);

} // namespace activity_score
