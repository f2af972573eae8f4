#pragma once
// The clock times the walks give the app's animations. A wait for the local server's replies and
// pictures is no time of these: it lasts while they come (Host::waitFor).

namespace headless {

// Long enough for a screen's animations (a pop's reveal, a bounce) to end.
inline constexpr double SettleSeconds = 1;
// Long enough for a push or pop to end.
inline constexpr double TransitionSeconds = 1;

} // namespace headless
