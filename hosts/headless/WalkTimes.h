#pragma once
// The times the walks give the app: real time for the local server, clock time for animations.

namespace headless {

// How long a walk waits, in real time, for the local server's replies and pictures.
inline constexpr double WaitSeconds = 5;
// Long enough for a screen's animations (a pop's reveal, a bounce) to end.
inline constexpr double SettleSeconds = 1;
// Long enough for a push or pop to end.
inline constexpr double TransitionSeconds = 1;

} // namespace headless
