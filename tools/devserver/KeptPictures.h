#pragma once
// The pictures clients upload (avatars, seller pictures, activity screenshots), kept with the rest
// of what requests change (KeptState) but apart from its records, so that a request reads a
// picture's bytes only when it asks for that picture; served back at the address the upload was
// given, and kept only while a record names that address: a replaced avatar goes with the account's
// old value. The kept state calls the clean-up here in the change that lets a picture go, and answers
// what it asks of the records and pictures through KeptRecords.

#include "ServerMessages.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace devserver {

class KeptState;

// Where every kept picture is served ("/static/uploads/3.jpg"). A record names a picture when its
// value holds that address.
inline constexpr const char* PictureAddressStart = "/static/";
// A picture no record names is also dropped at the start, unless it was put within the day before,
// for the record it was uploaded for (a seller's profile names its pictures a request later, perhaps
// on another server).
inline constexpr int64_t PictureWaitsToBeNamed = 24 * 60 * 60;

struct KeptPicture {
    std::string type;
    std::string bytes;
    // When it was put (seconds since 1970); none for those servers kept before they noted it.
    std::optional<int64_t> putAt;
};

// Where picture `number` of a folder is served: "/static/<folder>/<number><extension>".
std::string keptPicturePath(const std::string& folder, int64_t number, const std::string& extension);
// Keeps the picture as the next number of the folder (so that a new upload never replaces one a page
// still shows) and answers the number. The record that names it is put in the same change, or (a
// seller's picture, named by the profile published after it) within the day.
int64_t keepPicture(KeptState& kept, const std::string& folder, const std::string& extension, const UploadedFile& file);
// The picture kept at the path; nothing for another path.
std::optional<Reply> keptPicture(KeptState& kept, const std::string& path);

// The records kept over the fixtures and the pictures, as the pictures' clean-up reads them and
// erases pictures: the kept state answers inside the change under way, and a failure makes that
// change keep nothing.
class KeptRecords {
public:
    // Kind, owner, item.
    using Key = std::tuple<std::string, std::string, std::string>;

    // The record's value as kept (an empty text for an erased one); nothing when none is kept or it
    // could not be read.
    virtual std::optional<std::string> keptText(const Key& key) = 0;
    // Whether a kept record holds `text` in its value; true when that cannot be told.
    virtual bool anyRecordHolds(const std::string& text) = 0;
    // The address of each kept picture, with when it was put where that is known; nothing when they
    // could not be read.
    virtual std::optional<std::vector<std::pair<std::string, std::optional<int64_t>>>> pictureTimes() = 0;
    // Whether a picture is kept at the address; false also when that could not be read.
    virtual bool keepsPicture(const std::string& address) = 0;
    virtual void erasePicture(const std::string& address) = 0;

protected:
    ~KeptRecords() = default;
};

// Drops the uploaded pictures no record names any more, for the kept state.
class PictureCleanUp {
public:
    // Once the set-up ends: a fixture's record that names a picture names it while nothing is kept in
    // its place.
    void setFixtures(const std::map<KeptRecords::Key, nlohmann::json>& fixtures);
    // After a record changed from the text `before` to `after` (empty for none): drops each picture
    // the former named that no record names now.
    void dropLetGo(KeptRecords& records, const std::string& before, const std::string& after);
    // At the start: drops each picture no record names, unless it was put within the day before `now`
    // (seconds since 1970).
    void dropNoneNames(KeptRecords& records, int64_t now);

private:
    bool isNamed(KeptRecords& records, const std::string& address);
    void dropUnlessNamed(KeptRecords& records, const std::string& address);

    // The fixtures' records that name a picture address, with their texts.
    std::vector<std::pair<KeptRecords::Key, std::string>> m_fixturesNaming;
};

} // namespace devserver
