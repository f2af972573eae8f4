#include "kit/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t PrivateFolderMode = 0700;

std::string temporarySuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    return ".tmp" + std::to_string(getpid()) + "-" + std::to_string(generator() % 1000000000ULL);
}

} // namespace

bool writeAll(int descriptor, std::string_view bytes) {
    const char* cursor = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(descriptor, cursor, left);
        if (written < 0) {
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
    temporary += temporarySuffix();
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, PrivateFileMode);
    if (descriptor < 0) {
        return false;
    }
    // Small pieces are gathered into writes of a useful size; a large one goes as it is.
    constexpr size_t WriteSize = 64 * 1024;
    std::string gathered;
    auto write = [&](std::string_view piece) {
        if (gathered.size() + piece.size() < WriteSize) {
            gathered += piece;
            return true;
        }
        bool ok = writeAll(descriptor, gathered) && writeAll(descriptor, piece);
        gathered.clear();
        return ok;
    };
    bool written = writePieces(write) && writeAll(descriptor, gathered) && ::fsync(descriptor) == 0;
    written = (::close(descriptor) == 0) && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool appendToFile(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path() && !makePrivateFolder(path.parent_path())) {
        return false;
    }
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, PrivateFileMode);
    if (descriptor < 0) {
        return false;
    }
    bool written = writeAll(descriptor, bytes) && ::fdatasync(descriptor) == 0;
    return (::close(descriptor) == 0) && written;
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
    fs::path relative = resolvedPath.lexically_relative(resolvedFolder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool makePrivateFolder(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        return true;
    }
    if (path.has_parent_path() && path.parent_path() != path && !makePrivateFolder(path.parent_path())) {
        return false;
    }
    if (::mkdir(path.c_str(), PrivateFolderMode) != 0 && errno != EEXIST) {
        return false;
    }
    return fs::is_directory(path, error);
}

std::vector<std::string> listFolder(const fs::path& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool copyFile(const fs::path& from, const fs::path& to) {
    auto bytes = readFile(from);
    return bytes && writeFileAtomically(to, *bytes);
}

} // namespace kit
