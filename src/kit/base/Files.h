#pragma once
// File access of the app: whole-file reads, atomic whole-file writes, synced appends (temporary file, then rename,
// so a killed process never leaves half a file) and private permissions (folders 0700, files 0600).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
// Adds `bytes` at the end of the file (made private if new) and syncs it, for journals that grow
// a line at a time. False on failure; a crash may leave a part of the bytes at the end.
bool appendToFile(const std::filesystem::path& path, std::string_view bytes);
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
// Whether `path` names an entry below `folder` once "..", "." and symbolic links are resolved
// (the entry itself need not exist yet). The folder itself is not inside itself.
bool isPathInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace kit
