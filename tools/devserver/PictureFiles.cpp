/*
 * Stores and finds pictures straight on the disk, with no index in memory, so each answer reflects
 * the folder as it is at that moment. put writes a head of text lines followed by the raw bytes;
 * read and list parse that head back with headOf and accept a file only if the address in it fits
 * the file's name. The head's layout is therefore shared by put and headOf, and must change in
 * both together, along with the mark.
 */
#include "PictureFiles.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

// The first line of every picture's file: a file of another making in the folder is never taken
// for a picture.
constexpr std::string_view Mark = "zorva kept picture 1\n";
// The lines before the bytes are far shorter than this: a listing reads no more of a file.
constexpr size_t MostHeadBytes = 4096;
// A SHA-1 digest is 20 bytes, two hex digits each.
constexpr size_t DigestLength = 40;
// A temporary file younger than this may be another server's write under way.
constexpr auto UnfinishedWriteAge = std::chrono::hours(1);

struct Head {
    std::string address;
    std::string type;
    std::optional<int64_t> putAt;
    // Where the bytes begin.
    size_t end = 0;
};

// The lines before a picture's bytes; nothing when the text does not begin with them.
std::optional<Head> headOf(std::string_view text) {
    if (!text.starts_with(Mark)) {
        return std::nullopt;
    }
    Head head;
    size_t at = Mark.size();
    std::string lines[3];
    for (std::string& line : lines) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        line = std::string(text.substr(at, end - at));
        at = end + 1;
    }
    head.address = std::move(lines[0]);
    head.type = std::move(lines[1]);
    // An empty third line is how put writes an unknown time, so it leaves `putAt` unset; a line
    // such as "12x" refuses the whole head.
    if (!lines[2].empty()) {
        char* end = nullptr;
        long long putAt = std::strtoll(lines[2].c_str(), &end, 10);
        if (*end != '\0') {
            return std::nullopt;
        }
        head.putAt = putAt;
    }
    head.end = at;
    return head;
}

// Lower case only, to match the names fileOf gives; a temporary file's longer name fails on its
// length.
bool isDigestName(std::string_view name) {
    return name.size() == DigestLength && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The first bytes of the file, at most `most`; nothing when it cannot be read.
std::optional<std::string> firstBytesOf(const std::filesystem::path& file, size_t most) {
    // O_NOFOLLOW makes the open fail on a symbolic link, so a link in the folder is not read as a
    // picture.
    int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::string bytes(most, '\0');
    ssize_t read = 0;
    // A signal may interrupt the read before it gets anything, which is no failure of the file, so
    // it is tried again.
    do {
        read = ::read(descriptor, bytes.data(), bytes.size());
    } while (read < 0 && errno == EINTR);
    ::close(descriptor);
    if (read < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(read));
    return bytes;
}

// lstat looks at a link itself, not its target, so links never count. A modification time in the
// future gives a negative age and the file stays.
bool isOldUnfinishedWrite(const std::filesystem::path& file) {
    struct stat found {};
    if (::lstat(file.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) {
        return false;
    }
    auto written = std::chrono::system_clock::from_time_t(found.st_mtim.tv_sec);
    return std::chrono::system_clock::now() - written > UnfinishedWriteAge;
}

} // namespace

std::filesystem::path PictureFiles::fileOf(const std::string& address) const {
    return m_folder / kit::sha1Hex(address);
}

bool PictureFiles::put(const std::string& address, const KeptPicture& picture, std::string& problem) {
    // The head is split at line breaks, so one inside the address or type would push the rest into
    // the wrong line when read back.
    if (address.find('\n') != std::string::npos || picture.type.find('\n') != std::string::npos) {
        problem = "its address or type holds a line break";
        return false;
    }
    std::string head = std::string(Mark) + address + "\n" + picture.type + "\n" +
                       (picture.putAt ? std::to_string(*picture.putAt) : std::string()) + "\n";
    // Cleared so that a failure which sets no errno is not reported with the reason of some
    // earlier call.
    errno = 0;
    bool written = kit::writeFileAtomicallyInPieces(
        fileOf(address), [&](const auto& write) { return write(head) && write(picture.bytes); });
    if (!written) {
        problem = "writing " + fileOf(address).string() + " failed (" +
                  (errno != 0 ? std::strerror(errno) : std::string("no reason given")) + ")";
    }
    return written;
}

std::optional<KeptPicture> PictureFiles::read(const std::string& address) const {
    std::optional<std::string> text = kit::readFile(fileOf(address));
    std::optional<Head> head = text ? headOf(*text) : std::nullopt;
    // The name is only a digest, so the full address in the head decides whether this is the
    // picture asked for.
    if (!head || head->address != address) {
        return std::nullopt;
    }
    return KeptPicture{std::move(head->type), text->substr(head->end), head->putAt};
}

// Looks only for a regular file and does not open it, so read can still give nothing for an
// address found here.
bool PictureFiles::has(const std::string& address) const {
    struct stat found {};
    return ::lstat(fileOf(address).c_str(), &found) == 0 && S_ISREG(found.st_mode);
}

bool PictureFiles::remove(const std::string& address, std::string& problem) {
    std::filesystem::path file = fileOf(address);
    // A file already gone counts as removed, so removing twice, or alongside another server,
    // succeeds.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        problem = "removing " + file.string() + " failed (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

std::optional<std::vector<std::pair<std::string, std::optional<int64_t>>>> PictureFiles::list() const {
    std::error_code error;
    // An absent folder, or a link or plain file in its place, gives an empty list; another error,
    // such as a parent that may not be searched, gives nothing, so callers can tell "none" from
    // "unknown".
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(m_folder, error))) {
        // None kept yet, or nothing there to read.
        return error && error != std::errc::no_such_file_or_directory
                   ? std::nullopt
                   : std::optional(std::vector<std::pair<std::string, std::optional<int64_t>>>{});
    }
    std::vector<std::pair<std::string, std::optional<int64_t>>> pictures;
    for (const std::string& name : kit::listFolder(m_folder)) {
        std::filesystem::path file = m_folder / name;
        if (!isDigestName(name)) {
            continue;
        }
        std::optional<std::string> first = firstBytesOf(file, MostHeadBytes);
        std::optional<Head> head = first ? headOf(*first) : std::nullopt;
        // The name is worked out again from the address, so a file copied under another digest is
        // not listed, nor is one whose head does not end within the bytes read.
        if (head && fileOf(head->address).filename() == name) {
            pictures.emplace_back(std::move(head->address), head->putAt);
        }
    }
    return pictures;
}

void PictureFiles::removeUnfinishedWrites() {
    for (const std::string& name : kit::listFolder(m_folder)) {
        std::string_view view(name);
        std::filesystem::path file = m_folder / name;
        // Matches forty hex digits followed by ".tmp" and whatever comes after, leaving finished
        // pictures and foreign files alone. A failed unlink is ignored; the file is met again at
        // the next call.
        if (view.size() > DigestLength && isDigestName(view.substr(0, DigestLength)) &&
            view.substr(DigestLength).starts_with(".tmp") && isOldUnfinishedWrite(file)) {
            ::unlink(file.c_str());
        }
    }
}

} // namespace devserver
