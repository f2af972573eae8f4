/*
 * Takes over the page data that earlier versions left in the user's XDG folders, treating the data
 * and the cache folder independently, so one can fail while the other moves. Each is renamed if
 * possible and copied otherwise, and the outcome comes back as a line of text instead of an
 * exception for the failures the file calls report through error codes.
 */
#include "desktop/EarlierWebData.h"

#include <glib.h>

#include <optional>
#include <system_error>

namespace desktop {

namespace fs = std::filesystem;

namespace {

// Copies the folder (a link followed) to `to`; a partial copy is removed again, so that a later start
// finds the place free and tries anew.
std::error_code copyFolder(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        // A separate code, so that cleaning up does not overwrite the reason the copy failed.
        std::error_code ignored;
        fs::remove_all(to, ignored);
    }
    return error;
}

std::optional<std::string> moveFolder(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // The target's own status is asked for, not that of what it points to, so even a dangling link
    // there counts as taken.
    if (!fs::is_directory(from, error) || fs::exists(fs::symlink_status(to, error))) {
        return std::nullopt;
    }
    fs::create_directories(to.parent_path(), error);
    const bool link = fs::is_symlink(from, error);
    if (link) {
        error = copyFolder(fs::canonical(from, error), to);
    } else {
        fs::rename(from, to, error);
        // A rename cannot cross file systems. The original is removed only once the copy is
        // complete.
        if (error == std::errc::cross_device_link) {
            error = copyFolder(from, to);
            if (!error) {
                std::error_code ignored;
                fs::remove_all(from, ignored);
            }
        }
    }
    if (error) {
        return "the pages' data of an earlier version stays in " + from.string() + " (it could not be moved to " +
               to.string() + ": " + error.message() + ")";
    }
    return std::string(link ? "copied" : "moved") + " the pages' data of an earlier version from " + from.string() +
           " to " + to.string();
}

} // namespace

WebDataFolders earlierWebDataFolders(const std::string& program) {
    return {fs::path(g_get_user_data_dir()) / program, fs::path(g_get_user_cache_dir()) / program};
}

std::vector<std::string> moveEarlierWebData(const WebDataFolders& earlier, const WebDataFolders& home) {
    std::vector<std::string> lines;
    for (const auto& [from, to] : {std::pair{earlier.data, home.data}, std::pair{earlier.cache, home.cache}}) {
        if (auto line = moveFolder(from, to)) {
            lines.push_back(*line);
        }
    }
    return lines;
}

} // namespace desktop
