/*
 * Stores uploaded pictures, serves them, and erases those nothing names any more. The clean-up
 * takes addresses out of a record's old text or out of the list of kept pictures, and checks each
 * against the kept records and the fixtures' texts before erasing. Those checks read the records
 * as they stand, so a changed record must be written before dropLetGo runs.
 */
#include "KeptPictures.h"

#include "KeptState.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace devserver {

namespace {

// Each picture address the text of a record names.
std::vector<std::string> pictureAddressesIn(const std::string& text) {
    std::vector<std::string> addresses;
    const std::string start = PictureAddressStart;
    // Searching on from the next character also finds an address start inside a longer address:
    // "/static/a/static/b" gives itself and "/static/b".
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        size_t end = at + start.size();
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                     std::string_view("._-/").find(text[end]) != std::string_view::npos)) {
            ++end;
        }
        addresses.push_back(text.substr(at, end - at));
    }
    return addresses;
}

} // namespace

std::string keptPicturePath(const std::string& folder, int64_t number, const std::string& extension) {
    return PictureAddressStart + folder + "/" + std::to_string(number) + extension;
}

int64_t keepPicture(KeptState& kept, const std::string& folder, const std::string& extension,
                    const UploadedFile& file) {
    // Each folder counts on its own: its first upload gets 1 and leaves 2 stored. Within a
    // caller's change both steps join it, and a failure of either fails its commit.
    int64_t number = kept.next("picture " + folder, 1);
    kept.putPicture(keptPicturePath(folder, number, extension),
                    {file.contentType, file.content, int64_t(std::time(nullptr))});
    return number;
}

std::optional<Reply> keptPicture(KeptState& kept, const std::string& path) {
    if (path.rfind(PictureAddressStart, 0) != 0) {
        return std::nullopt;
    }
    std::optional<KeptPicture> picture = kept.picture(path);
    if (!picture) {
        return std::nullopt;
    }
    return replyOf(200, std::move(picture->bytes), picture->type);
}

void PictureCleanUp::setFixtures(const std::map<KeptRecords::Key, nlohmann::json>& fixtures) {
    m_fixturesNaming.clear();
    for (const auto& [key, value] : fixtures) {
        std::string text = value.dump();
        if (text.find(PictureAddressStart) != std::string::npos) {
            m_fixturesNaming.emplace_back(key, std::move(text));
        }
    }
}

void PictureCleanUp::dropLetGo(KeptRecords& records, const std::string& before, const std::string& after) {
    for (const std::string& address : pictureAddressesIn(before)) {
        // A substring counts as naming, which errs towards keeping: "/static/a/12" still names
        // "/static/a/1".
        if (after.find(address) == std::string::npos) {
            dropUnlessNamed(records, address);
        }
    }
}

void PictureCleanUp::dropNoneNames(KeptRecords& records, int64_t now) {
    auto pictures = records.pictureTimes();
    if (!pictures) {
        return;
    }
    for (const auto& [address, putAt] : *pictures) {
        // A picture put 86399 seconds ago stays, one put 86400 ago may go; one without a time gets
        // no wait.
        bool putLately = putAt && now - *putAt < PictureWaitsToBeNamed;
        if (!putLately && !isNamed(records, address)) {
            records.erasePicture(address);
        }
    }
}

bool PictureCleanUp::isNamed(KeptRecords& records, const std::string& address) {
    if (records.anyRecordHolds(address)) {
        return true;
    }
    // A fixture's record names it while nothing is kept in its place.
    return std::any_of(m_fixturesNaming.begin(), m_fixturesNaming.end(), [&](const auto& fixture) {
        // An erased record gives an empty text rather than nothing, so its fixture stops naming
        // the picture; a failed read gives nothing, and the picture stays.
        return fixture.second.find(address) != std::string::npos && !records.keptText(fixture.first);
    });
}

void PictureCleanUp::dropUnlessNamed(KeptRecords& records, const std::string& address) {
    // Only an uploaded picture goes: an address of the fixtures' own pictures is none of them.
    if (records.keepsPicture(address) && !isNamed(records, address)) {
        records.erasePicture(address);
    }
}

} // namespace devserver
