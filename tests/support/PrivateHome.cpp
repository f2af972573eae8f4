/*
 * Makes a private folder and points the process's environment at it, setting variables only once
 * the folder's tmp subfolder exists, so a failure leaves m_path empty and the environment as it
 * was.
 */
#include "PrivateHome.h"

#include <cstdlib>

namespace testing_support {

std::vector<std::pair<std::string, std::filesystem::path>> defaultXdgFolders(const std::filesystem::path& home) {
    return {
        {"XDG_DATA_HOME", home / ".local/share"},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"XDG_CACHE_HOME", home / ".cache"},
        {"XDG_STATE_HOME", home / ".local/state"},
    };
}

PrivateHome::PrivateHome() {
    std::error_code error;
    const std::filesystem::path temporary = m_folder.path() / "tmp";
    if (m_folder.path().empty() || !std::filesystem::create_directory(temporary, error)) {
        return;
    }
    m_path = m_folder.path();
    ::setenv("HOME", m_path.c_str(), 1);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    // Only the variables are set; the XDG folders themselves are not created here.
    for (const auto& [name, folder] : defaultXdgFolders(m_path)) {
        ::setenv(name.c_str(), folder.c_str(), 1);
    }
}

} // namespace testing_support
