/*
 * Reads and replaces a small text file of names, one to a line, in a folder where something else
 * may stand under the same name. Reading goes through a descriptor that is checked to be a regular
 * file, and whatever cannot be read that way counts as an empty record. Writing fills a temporary
 * file first and renames it into place, so a reader meets either the old record or the complete
 * new one.
 */
#include "WalkRecord.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace headless {

namespace {

// What is read of a record at most: far more than any walk's names.
constexpr size_t MostRecordBytes = 1 << 20;

std::string readPlainFile(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK lets it return at once on a pipe
    // that has no writer.
    int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    std::string bytes;
    struct stat status {};
    // Checked on the open descriptor, not the path, so the file examined is the very one read.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        char piece[4096];
        ssize_t count = 0;
        // The limit is tested before each read, so the result can pass it by less than one piece
        // of 4096 bytes.
        while (bytes.size() < MostRecordBytes && (count = ::read(descriptor, piece, sizeof piece)) != 0) {
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            bytes.append(piece, size_t(count));
        }
    }
    ::close(descriptor);
    return bytes;
}

// Writes `text` to a new file beside `file` and renames it over whatever stands at `file`. Not
// synced: a record lost to a crash costs only the next walk's clean-up.
bool replaceWithFile(const std::filesystem::path& file, const std::string& text) {
    // Beside the target means on the same file system, which rename needs. mkstemp replaces the
    // six X's with a unique ending.
    std::string temporary = file.string() + ".XXXXXX";
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        return false;
    }
    bool written = true;
    for (size_t at = 0; written && at < text.size();) {
        ssize_t count = ::write(descriptor, text.data() + at, text.size() - at);
        // An interrupted write leaves `at` where it was and is tried again; a short write moves it
        // on by what was taken.
        written = count > 0 || (count < 0 && errno == EINTR);
        at += count > 0 ? size_t(count) : 0;
    }
    // close stands first so that it runs even after a failed write, and its own failure counts
    // too.
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> readWalkRecord(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::string bytes = readPlainFile(file);
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            // The last line may lack its newline: "a\nb" gives a and b, while "a\n" gives a alone.
            end = bytes.size();
        }
        names.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string writeWalkRecord(const std::filesystem::path& file, const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += name + '\n';
    }
    std::error_code error;
    // rename cannot put a file over a folder, so a folder has to move away first.
    if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::directory) {
        auto aside = file;
        aside += ".set-aside";
        if (::rename(file.c_str(), aside.c_str()) != 0) {
            return file.string() + " is a folder that cannot be set aside as " + aside.string() + ": " +
                   std::strerror(errno);
        }
    }
    if (!replaceWithFile(file, text)) {
        return file.string() + ": cannot be written";
    }
    return {};
}

} // namespace headless
