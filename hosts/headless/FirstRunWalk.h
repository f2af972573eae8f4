#pragma once
// The first launch of the app as a person meets it, in pictures: the three start-up pictures
// swiped through and past, the first-login screen skipped, the gender page before and after a
// choice and confirmed, and the root screen it uncovers once start-up's requests have come back.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// The host must have launched the app's own delegate. Returns the files written, in order; it stops
// early (with what it wrote) when a page is not where it should be. On a home an earlier run used,
// where the app rightly goes straight to its root screen, it passes over the first-run pages (and
// the login while the user is still logged in), notes that on the host, and pictures the rest.
std::vector<std::filesystem::path> walkFirstRun(Host& host, const std::filesystem::path& folder);

// A picture of the root screen once its start-up requests have been answered.
std::vector<std::filesystem::path> pictureRootScreen(Host& host, const std::filesystem::path& folder, const char* name);
// The Mine page and the login screen its avatar opens, then a login that brings the root screen back
// with the user's head on the Mine page; only the Mine page with the head when a user is logged in.
std::vector<std::filesystem::path> pictureLogin(Host& host, const std::filesystem::path& folder);

} // namespace headless
