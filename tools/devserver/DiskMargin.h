#pragma once
// What the kept state's upkeep leaves free on the disk it writes to, for everything else there (the
// app's uploads among them, the person's other programs): it moves pictures, or rebuilds its file,
// only where that leaves this much, so that it never fills a disk.

#include <cstdint>
#include <filesystem>

namespace devserver {

// Room on the disk, in bytes, and whether a write of `bytes` in `files` files leaves the margin.
struct RoomForWrite {
    bool enough = true;
    // Free now, kept free for everything else, and the least free room that lets the write go ahead.
    uintmax_t free = 0;
    uintmax_t kept = 0;
    uintmax_t needed = 0;
};

// A twentieth of the disk, but at least 16 MB and at most 512 MB; of its files, a twentieth, at least 64
// and at most 100 000. Enough where the disk cannot be looked at: a write that fails says so itself.
RoomForWrite roomForWrite(const std::filesystem::path& place, uintmax_t bytes, uintmax_t files);

} // namespace devserver
