/*
 * Reads, replaces and changes files through POSIX calls, reporting failure through return values.
 * Replacing a file goes through writeFileAtomicallyInPieces: parent folders first, then a
 * temporary file beside the target, sync, close and rename, so the old content stays until the new
 * one is complete. Changes in place (append, truncate) go through openToChangeInPlace, which first
 * has giveOwnName swap a hard-linked file for a copy, itself made by the atomic writer. The
 * temporary file's name is the only state shared between a write and removeUnfinishedWrites, so
 * both must agree on its form.
 */
#include "kit/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t PrivateFolderMode = 0700;

// A temporary file is named after the file it becomes: "<name>.tmp<process>-<number>".
constexpr std::string_view TemporaryMark = ".tmp";

// Gives for instance ".tmp812-40317": the process number, then a random number below 1000000000.
// Each thread seeds its own generator, so no lock is needed. isTemporaryTail must accept whatever
// follows the mark here.
std::string temporarySuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    return std::string(TemporaryMark) + std::to_string(getpid()) + "-" + std::to_string(generator() % 1000000000ULL);
}

// Takes the name after the mark: "812-40317" splits at the first dash into two runs of digits and
// passes, while "812-" and "1-2-3" fail.
bool isTemporaryTail(std::string_view tail) {
    auto digits = [](std::string_view part) {
        // all_of is true for an empty range, hence the separate test for empty.
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    size_t dash = tail.find('-');
    return dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

std::error_code lastSystemError() {
    return {errno, std::system_category()};
}

} // namespace

bool writeAll(int descriptor, std::string_view bytes) {
    const char* cursor = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(descriptor, cursor, left);
        if (written < 0) {
            // An interrupted write has taken no bytes, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        cursor += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// An empty file gives an empty string; nullopt means that the open or a read failed.
std::optional<Bytes> readFile(const fs::path& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    // Read straight into a buffer of the file's size: pictures are read by the hundred, and a
    // buffer grown as the bytes come copies each one several times. Files that tell no size (those
    // of /proc) or that grow meanwhile are read on to their end. The byte past the size makes room
    // for the read that finds the end, so a file read whole is never moved.
    constexpr size_t Step = 64 * 1024;
    struct stat info {};
    size_t expected = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) ? size_t(info.st_size) : 0;
    Bytes bytes(expected > 0 ? expected + 1 : Step, '\0');
    size_t filled = 0;
    while (true) {
        // A full buffer must grow before the next read: a read of zero bytes returns 0, which
        // would be taken for the end of the file.
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() + Step);
        }
        ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        filled += size_t(count);
    }
    ::close(descriptor);
    // Cuts off the unused room. For a file of 1000 bytes the buffer holds 1001: the first read
    // fills 1000, the second finds the end in the last byte, and this drops it.
    bytes.resize(filled);
    return bytes;
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes) {
    return writeFileAtomicallyInPieces(path, [bytes](const auto& write) { return write(bytes); });
}

bool writeFileAtomicallyInPieces(const fs::path& path, const PieceWriter& writePieces) {
    if (path.has_parent_path() && !makePrivateFolder(path.parent_path())) {
        return false;
    }
    fs::path temporary = path;
    // += extends the last name without adding a separator, so the temporary file lies in the
    // target's folder and the rename stays within one file system.
    temporary += temporarySuffix();
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, PrivateFileMode);
    if (descriptor < 0) {
        return false;
    }
    // Small pieces are gathered into writes of a useful size; a large one goes as it is.
    constexpr size_t WriteSize = 64 * 1024;
    std::string gathered;
    auto write = [&](std::string_view piece) {
        // With 60000 bytes gathered, a piece of 5000 is kept back (65000 is below 65536). Another
        // 1000 would reach 66000, so the 65000 go out first and then the piece, which keeps the
        // order.
        if (gathered.size() + piece.size() < WriteSize) {
            gathered += piece;
            return true;
        }
        bool ok = writeAll(descriptor, gathered) && writeAll(descriptor, piece);
        gathered.clear();
        return ok;
    };
    // The remainder still gathered goes out before the sync, and the sync comes before the rename,
    // so the name never moves to content that has not reached the disk.
    bool written = writePieces(write) && writeAll(descriptor, gathered) && ::fsync(descriptor) == 0;
    // close stands first so that it runs even when writing has already failed.
    written = (::close(descriptor) == 0) && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The name alone decides, so call this only while no write of `path` is under way: the temporary
// file of a running write would go too, and its rename would then fail.
void removeUnfinishedWrites(const fs::path& path) {
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string prefix = path.filename().string() + std::string(TemporaryMark);
    for (const std::string& name : listFolder(folder)) {
        if (name.starts_with(prefix) && isTemporaryTail(std::string_view(name).substr(prefix.size()))) {
            // unlink, never a whole folder that happens to be named so.
            ::unlink((folder / name).c_str());
        }
    }
}

std::error_code giveOwnName(const fs::path& path) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode) || found.st_nlink == 1) {
        return {};
    }
    // Opened before the copy is renamed over `path`: the descriptor goes on reading the old file
    // whatever the name comes to mean.
    int source = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        return lastSystemError();
    }
    std::error_code error;
    // Cleared so that a nonzero value after the copy comes from a call made during it.
    errno = 0;
    bool copied = writeFileAtomicallyInPieces(path, [&](const std::function<bool(std::string_view)>& write) {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            ssize_t read = ::read(source, buffer.data(), buffer.size());
            if (read == 0) {
                return true;
            }
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read < 0 || !write(std::string_view(buffer.data(), static_cast<size_t>(read)))) {
                error = lastSystemError();
                return false;
            }
        }
    });
    // Covers the failures outside the loop above, such as making the temporary file, the sync or
    // the rename. If errno tells nothing, a general I/O error is returned, so failure never looks
    // like success.
    if (!copied && !error) {
        error = errno != 0 ? lastSystemError() : std::make_error_code(std::errc::io_error);
    }
    ::close(source);
    if (!copied) {
        return error;
    }
    // The same file under a name of its own: a picture's times say when it was stored and last used.
    const timespec times[2] = {found.st_atim, found.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return {};
}

int openToChangeInPlace(const fs::path& path, int flags) {
    // This must come before the open: a descriptor opened earlier would still lead to the file
    // shared with the other name.
    if (std::error_code error = giveOwnName(path)) {
        errno = error.value();
        return -1;
    }
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
}

bool appendToFile(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path() && !makePrivateFolder(path.parent_path())) {
        return false;
    }
    int descriptor = openToChangeInPlace(path, O_WRONLY | O_CREAT | O_APPEND);
    if (descriptor < 0) {
        return false;
    }
    bool written = writeAll(descriptor, bytes) && ::fdatasync(descriptor) == 0;
    return (::close(descriptor) == 0) && written;
}

bool truncateFile(const fs::path& path, uintmax_t size) {
    // Without O_CREAT a missing file is a failure, not a new empty file.
    int descriptor = openToChangeInPlace(path, O_WRONLY);
    if (descriptor < 0) {
        return false;
    }
    bool cut = ::ftruncate(descriptor, static_cast<off_t>(size)) == 0;
    return (::close(descriptor) == 0) && cut;
}

bool fileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool removePath(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    return !error;
}

bool movePath(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // A link is moved itself, whether or not what it names exists.
    if (!fs::exists(fs::symlink_status(from, error))) {
        return !error;
    }
    fs::rename(from, to, error);
    return !error;
}

std::optional<DiskRoom> roomOnDisk(const fs::path& path) {
    struct statvfs found {};
    if (::statvfs(path.c_str(), &found) != 0) {
        return std::nullopt;
    }
    // Counts are widened before multiplying, so the product cannot overflow a narrower type. 1000
    // available blocks of 4096 bytes give 4096000 bytes. f_bavail leaves out blocks reserved for
    // privileged users.
    return DiskRoom{uintmax_t(found.f_bavail) * found.f_frsize, uintmax_t(found.f_favail),
                    uintmax_t(found.f_blocks) * found.f_frsize, uintmax_t(found.f_files)};
}

bool isPathInsideFolder(const fs::path& path, const fs::path& folder) {
    if (!path.is_absolute()) {
        return false;
    }
    std::error_code error;
    fs::path resolvedPath = fs::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    fs::path resolvedFolder = fs::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    // Compares whole path components: against "/home/a", "/home/a/b" gives "b" (inside), "/home/a"
    // gives "." and "/home/ab" gives "../ab" (both outside).
    fs::path relative = resolvedPath.lexically_relative(resolvedFolder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Climbs to the nearest existing folder, then makes the missing ones from there down. Folders
// already present keep their permissions.
bool makePrivateFolder(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        return true;
    }
    // The root is its own parent; comparing the two ends the recursion there.
    if (path.has_parent_path() && path.parent_path() != path && !makePrivateFolder(path.parent_path())) {
        return false;
    }
    // EEXIST is accepted because another program may have made the folder in the meantime; the
    // check below then rejects anything that is not a folder.
    if (::mkdir(path.c_str(), PrivateFolderMode) != 0 && errno != EEXIST) {
        return false;
    }
    return fs::is_directory(path, error);
}

std::vector<std::string> listFolder(const fs::path& path) {
    std::vector<std::string> names;
    std::error_code error;
    // An error part-way ends the walk, and the names read until then are returned.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Holds the file in memory, and the copy gets the private mode of the atomic writer, not the mode
// of `from`.
bool copyFile(const fs::path& from, const fs::path& to) {
    auto bytes = readFile(from);
    return bytes && writeFileAtomically(to, *bytes);
}

} // namespace kit
