/*
 * Makes a uniquely named folder and removes it with all it holds, and copies folder trees by hard
 * links.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <string>

namespace testing_support {

TempFolder::TempFolder() {
    // mkdtemp writes the final name over the X's, so it needs a buffer of its own that can be
    // changed.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorva-test-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) {
        m_path = made;
    }
}

TempFolder::~TempFolder() {
    // Taking the error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void copyThroughLinks(const std::filesystem::path& from, const std::filesystem::path& to) {
    using Options = std::filesystem::copy_options;
    std::filesystem::copy(from, to, Options::recursive | Options::create_hard_links | Options::copy_symlinks);
}

} // namespace testing_support
