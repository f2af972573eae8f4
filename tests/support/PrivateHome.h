#pragma once
// A test program's own stand-in for the person's home: HOME, the XDG data, config, cache and state
// folders and the temporary folder (TMPDIR) point into a fresh private folder for as long as it
// lives, for the program and for every program it starts, and the folder goes with it. What the
// libraries under the app write there unasked (GLib's settings cache, the web engine's data and
// caches, the graphics driver's shader cache) never reaches the person's home; what a helper process
// still writes into a test's temporary folder after the test removed it, and the private home of a
// run of the program that never ends its main (a death test's), go with the program. Every test
// program makes one in its main, before anything reads them.

#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The XDG data, config, cache and state folders where the XDG rules place them under `home` when
// they are not set, each with its variable's name.
std::vector<std::pair<std::string, std::filesystem::path>> defaultXdgFolders(const std::filesystem::path& home);

class PrivateHome {
public:
    PrivateHome();

    // Empty when no folder could be made: then nothing was changed.
    const std::filesystem::path& path() const { return m_path; }

private:
    TempFolder m_folder;
    std::filesystem::path m_path;
};

} // namespace testing_support
