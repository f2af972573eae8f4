#pragma once
// The uploaded pictures of a kept state (KeptState), a file each in a folder beside its records: a
// picture is written once, read by itself and removed by itself, so keeping one costs what its bytes
// take and dropping one gives that room back at once, whatever else the folder holds. A file is
// named after a digest of the address the picture is served at and holds, before the bytes, a few
// lines: a mark, the address, the type and when it was put. It is written under a name of its own,
// synced and renamed into place, so a kill or a power cut leaves each picture whole or absent, and
// every server on the folder reads it as soon as it is there.

#include "KeptPictures.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

class PictureFiles {
public:
    // The folder's name beside the records' file.
    static constexpr const char* FolderName = "pictures";

    explicit PictureFiles(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    const std::filesystem::path& folder() const { return m_folder; }

    // Keeps the picture at the address, in place of any kept there; false, with why in `problem`,
    // when it could not be written (a full disk), the picture kept before staying as it was.
    bool put(const std::string& address, const KeptPicture& picture, std::string& problem);
    // Nothing for an address none is kept at, or a file that is not a whole picture of it.
    std::optional<KeptPicture> read(const std::string& address) const;
    bool has(const std::string& address) const;
    // False, with why in `problem`, when a kept one could not be removed.
    bool remove(const std::string& address, std::string& problem);
    // The address of every picture kept, with when it was put where that is known; nothing when the
    // folder cannot be read. Only the files' first lines are read.
    std::optional<std::vector<std::pair<std::string, std::optional<int64_t>>>> list() const;
    // Removes what writers killed half way left, once it is an hour old: a younger one may be another
    // server's write under way.
    void removeUnfinishedWrites();

private:
    std::filesystem::path fileOf(const std::string& address) const;

    std::filesystem::path m_folder;
};

} // namespace devserver
