#pragma once
// File access of the app: whole-file reads, atomic whole-file writes (temporary file, then rename, so a killed
// process never leaves half a file), synced appends and other changes in place, and private permissions
// (folders 0700, files 0600). A file changed in place is first given a name of its own (giveOwnName), so a
// home copied through links never changes the other copy's files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kit {

using Bytes = std::string;

std::optional<Bytes> readFile(const std::filesystem::path& path);
// Writes `bytes` to a temporary file beside `path`, syncs it and renames it into place.
// Creates missing parent folders. Returns false (and leaves any old file as it was) on failure.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// Hands the pieces of a file, in order, to `write`; false from either ends the writing.
using PieceWriter = std::function<bool(const std::function<bool(std::string_view)>& write)>;
// The same for a file made piece by piece, which is never held whole in memory.
bool writeFileAtomicallyInPieces(const std::filesystem::path& path, const PieceWriter& writePieces);
// Removes what writes of `path` through the two functions above left unfinished: the temporary file
// beside it that a process killed while writing leaves. Only those files go (by their names).
void removeUnfinishedWrites(const std::filesystem::path& path);

// Gives a plain file that has a second name (a hard link, as a home copied or restored through links
// has) a copy of its own under this name, with its bytes and times, private to its user: a change then
// made in place through this name (an append, a lock, a database's write, a new time) never reaches the
// file the other name keeps. The copy is written beside it and renamed into its place, so the name holds
// the whole file at every moment; when no copy can be made, nothing has moved and the error says why.
// A file with one name, a missing path and anything but a plain file (a link is never followed) need
// nothing: no error.
std::error_code giveOwnName(const std::filesystem::path& path);
// Opens a file for a change in place (`flags` as open() takes them: O_RDWR, O_APPEND, O_CREAT, which
// makes it private), once it has a name of its own; a link in its place is not followed, and the
// descriptor is closed on exec. -1, with errno set, when it cannot be opened or no name of its own
// could be given.
int openToChangeInPlace(const std::filesystem::path& path, int flags);
// Adds `bytes` at the end of the file (made private if new) and syncs it, for journals that grow
// a line at a time. False on failure; a crash may leave a part of the bytes at the end.
bool appendToFile(const std::filesystem::path& path, std::string_view bytes);
// Cuts the file to its first `size` bytes. False on failure (a missing file included).
bool truncateFile(const std::filesystem::path& path, uintmax_t size);
// Writes all of `bytes` to an open file, through interrupted and partial writes.
bool writeAll(int descriptor, std::string_view bytes);
bool fileExists(const std::filesystem::path& path);
// Removes a file or a whole folder; a missing path counts as removed.
bool removePath(const std::filesystem::path& path);
// Creates the folder and its parents with private permissions.
bool makePrivateFolder(const std::filesystem::path& path);
// Names of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> listFolder(const std::filesystem::path& path);
bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames a file, replacing what is at `to`; a missing `from` counts as moved.
bool movePath(const std::filesystem::path& from, const std::filesystem::path& to);
// Room left for this user on the file system that holds `path`.
struct DiskRoom {
    uintmax_t bytes = 0;
    uintmax_t files = 0;
    // The file system's size, in bytes and in files.
    uintmax_t totalBytes = 0;
    uintmax_t totalFiles = 0;
};
// nullopt when it cannot be told.
std::optional<DiskRoom> roomOnDisk(const std::filesystem::path& path);
// Whether `path` names an entry below `folder` once "..", "." and symbolic links are resolved
// (the entry itself need not exist yet). The folder itself is not inside itself.
bool isPathInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace kit
