#include "DiskMargin.h"

#include "kit/base/Files.h"

#include <algorithm>

namespace devserver {

namespace {

constexpr uintmax_t LeastBytesKept = 16 << 20;
constexpr uintmax_t MostBytesKept = 512 << 20;
constexpr uintmax_t LeastFilesKept = 64;
constexpr uintmax_t MostFilesKept = 100000;

} // namespace

RoomForWrite roomForWrite(const std::filesystem::path& place, uintmax_t bytes, uintmax_t files) {
    std::optional<kit::DiskRoom> room = kit::roomOnDisk(place);
    if (!room) {
        return {};
    }
    RoomForWrite found;
    found.free = room->bytes;
    found.kept = std::clamp(room->totalBytes / 20, LeastBytesKept, MostBytesKept);
    found.needed = bytes + found.kept;
    // A file system that counts no files (some report none at all) has room for any number.
    const uintmax_t filesKept = std::clamp(room->totalFiles / 20, LeastFilesKept, MostFilesKept);
    const bool roomForFiles = room->totalFiles == 0 || room->files >= files + filesKept;
    found.enough = found.free >= found.needed && roomForFiles;
    return found;
}

} // namespace devserver
