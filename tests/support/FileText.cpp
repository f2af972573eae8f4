/*
 * Reads and writes whole files for tests, and lists what a folder holds beyond the paths it may
 * hold.
 */
#include "FileText.h"

#include "kit/base/Files.h"

#include <algorithm>

namespace testing_support {

std::string fileText(const std::filesystem::path& file) {
    return kit::readFile(file).value_or("");
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    kit::writeFileAtomically(file, text);
}

std::vector<std::string> strayFiles(const std::filesystem::path& folder,
                                    const std::vector<std::filesystem::path>& kept) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::filesystem::path relative = std::filesystem::relative(entry.path(), folder);
        // One is the other or lies inside it.
        auto along = [&](const std::filesystem::path& place) {
            // Compares whole path parts, not characters. With "a/b" kept, "a" runs out first and
            // "a/b/c" uses up the kept path, so both pass; "a/x" differs at its second part with
            // both paths unfinished, so it is stray.
            auto [placeEnd, relativeEnd] = std::mismatch(place.begin(), place.end(), relative.begin(), relative.end());
            return placeEnd == place.end() || relativeEnd == relative.end();
        };
        if (std::none_of(kept.begin(), kept.end(), along)) {
            stray.push_back(relative.string());
        }
    }
    return stray;
}

} // namespace testing_support
