/*
 * Sets up an installation's private home folders and finds the app package, trying several places
 * in a fixed order. The constructor searches only when it is given no resources path and does not
 * check the path it ends up with; missingPackage does that by looking for Info.plist.
 */
#include "kit/base/AppFolders.h"

#include "kit/base/Files.h"

#include <cstdlib>

namespace kit {

namespace fs = std::filesystem;

AppFolders::AppFolders(fs::path home, fs::path resources)
    : m_home(std::move(home)), m_resources(resources.empty() ? findResources() : std::move(resources)) {
    // The home holds the user's record and tokens: private to its user, also when an earlier run,
    // the user or a host's option made it.
    makePrivateFolder(m_home);
    std::error_code ignored;
    // Replaces whatever mode an existing home had with 0700; a failure here is ignored.
    fs::permissions(m_home, fs::perms::owner_all, ignored);
    for (const fs::path& folder : {documents(), preferences(), caches(), temporary()}) {
        makePrivateFolder(folder);
    }
}

fs::path AppFolders::findResources() {
    // An empty variable counts as unset; a set one is returned even if no such folder exists.
    if (const char* configured = std::getenv("ZORVA_RESOURCES"); configured && *configured) {
        return configured;
    }
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For /opt/app/bin/tool this tries /opt/app/bin/resources, /opt/app/resources and
        // /opt/resources, and stops before the root folder.
        for (fs::path folder = executable.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
            if (fs::is_directory(folder / "resources", error)) {
                return folder / "resources";
            }
        }
    }
    if (const char* source = std::getenv("ZORVA_SOURCE_DIR"); source && *source) {
        return fs::path(source) / "resources";
    }
    return fs::current_path(error) / "resources";
}

std::string AppFolders::missingPackage(const fs::path& resources) {
    std::error_code error;
    if (fs::is_regular_file(resources / "Info.plist", error)) {
        return {};
    }
    return "no app package (Info.plist) in " + resources.string() +
           "; looked in $ZORVA_RESOURCES, in resources/ above the program, under $ZORVA_SOURCE_DIR and in the "
           "current folder. Set ZORVA_RESOURCES to the checkout's resources/ folder.";
}

} // namespace kit
