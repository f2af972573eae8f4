#include "SetAsideFiles.h"

#include "kit/base/Files.h"
#include "kit/base/Sqlite.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view AsideMark = ".damaged";

bool somethingIsAt(const std::string& path) {
    struct stat found {};
    return ::lstat(path.c_str(), &found) == 0;
}

// "<name>.damaged" is the first, "<name>.damaged.<n>" the n-th.
std::string asideName(const std::string& path, uint64_t number) {
    std::string name = path + std::string(AsideMark);
    return number == 1 ? name : name + "." + std::to_string(number);
}

// The number of a folder entry that is a set-aside name of `name`, or of one of its side files when
// they went along; nothing for any other entry.
std::optional<uint64_t> asideNumber(std::string_view entry, std::string_view name, SideFilesGo sideFiles) {
    if (entry.substr(0, name.size()) != name || entry.substr(name.size(), AsideMark.size()) != AsideMark) {
        return std::nullopt;
    }
    std::string_view rest = entry.substr(name.size() + AsideMark.size());
    if (sideFiles == SideFilesGo::Along) {
        for (std::string_view suffix : kit::SqliteDatabase::SideFileSuffixes) {
            if (rest.size() >= suffix.size() && rest.substr(rest.size() - suffix.size()) == suffix) {
                rest.remove_suffix(suffix.size());
                break;
            }
        }
    }
    if (rest.empty()) {
        return 1;
    }
    if (rest.size() < 2 || rest[0] != '.' || rest[1] == '0') {
        return std::nullopt;
    }
    uint64_t number = 0;
    auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), number);
    if (error != std::errc() || end != rest.data() + rest.size() || number < 2) {
        return std::nullopt;
    }
    return number;
}

// The numbers of the set-aside names of `path` in its folder, newest first.
std::vector<uint64_t> asideNumbers(const std::string& path, SideFilesGo sideFiles) {
    std::filesystem::path place(path);
    std::string name = place.filename().string();
    std::vector<uint64_t> numbers;
    for (const std::string& entry : kit::listFolder(place.parent_path())) {
        if (std::optional<uint64_t> number = asideNumber(entry, name, sideFiles)) {
            numbers.push_back(*number);
        }
    }
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Past every set-aside name of `path`, its side files' included: a later set-aside never replaces
// an earlier one, whose verdict may be the one that was right.
std::string nextAsideName(const std::string& path) {
    std::vector<uint64_t> numbers = asideNumbers(path, SideFilesGo::Along);
    uint64_t number = numbers.empty() ? 1 : numbers.front() + 1;
    auto isFree = [&](const std::string& name) {
        return !somethingIsAt(name) &&
               std::none_of(kit::SqliteDatabase::SideFileSuffixes.begin(), kit::SqliteDatabase::SideFileSuffixes.end(),
                            [&](const char* suffix) { return somethingIsAt(name + suffix); });
    };
    while (!isFree(asideName(path, number))) {
        ++number;
    }
    return asideName(path, number);
}

// Removes the name of anything but a folder (a file, a link itself, a pipe): a folder may hold
// someone's files, and stays.
void removeUnlessFolder(const std::string& path) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) == 0 && !S_ISDIR(found.st_mode)) {
        ::unlink(path.c_str());
    }
}

void removeOlderThanTheNewest(const std::string& path, SideFilesGo sideFiles) {
    std::vector<uint64_t> numbers = asideNumbers(path, sideFiles);
    for (size_t index = SetAsideKeptPerName; index < numbers.size(); ++index) {
        std::string name = asideName(path, numbers[index]);
        removeUnlessFolder(name);
        if (sideFiles == SideFilesGo::Along) {
            for (const char* suffix : kit::SqliteDatabase::SideFileSuffixes) {
                removeUnlessFolder(name + suffix);
            }
        }
    }
}

} // namespace

void setFileAside(const std::string& path, SideFilesGo sideFiles) {
    // Kept beside the new file for whoever looks into what went wrong.
    std::string aside = nextAsideName(path);
    if (sideFiles == SideFilesGo::Along) {
        for (const char* suffix : kit::SqliteDatabase::SideFileSuffixes) {
            kit::movePath(path + suffix, aside + suffix);
        }
    }
    kit::movePath(path, aside);
    removeOlderThanTheNewest(path, sideFiles);
}
