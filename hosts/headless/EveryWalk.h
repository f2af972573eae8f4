#pragma once
// Every walk of the app's screens, in the order the headless program runs them after launching
// the app: the first-run pages first, then each part of the app. Tests that look at every screen
// the program pictures run the same list.

#include "Host.h"

#include <filesystem>
#include <vector>

namespace headless {

using Walk = std::vector<std::filesystem::path> (*)(Host& host, const std::filesystem::path& folder);

const std::vector<Walk>& everyWalk();

// The host the walks run on: its clock waits for every reply before it moves on, so each step of a
// walk sends and pictures the same at the same clock on a fast machine and a starved one.
HostOptions walkHostOptions();

} // namespace headless
