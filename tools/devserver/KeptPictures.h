#pragma once
// The pictures clients upload (avatars, seller pictures, activity screenshots), kept with the rest
// of what requests change (KeptState) as records of their own, served back at the address the upload
// was given, and kept only while a record of another kind names that address: a replaced avatar goes
// with the account's old value. The kept state calls the clean-up here in the change that lets a
// picture go, and answers what it asks of the records through KeptRecords.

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

// The kind of the uploaded pictures' records, by the address a picture is served at (its owner,
// "/static/uploads/3.jpg"). A record names a picture when its value holds that address.
inline constexpr const char* PictureKind = "picture";
inline constexpr const char* PictureAddressStart = "/static/";
// When a picture was put (seconds since 1970), in its value: a picture no record names is also
// dropped at the start, unless it was put within the day before, for the record it was uploaded
// for (a seller's profile names its pictures a request later, perhaps on another server).
inline constexpr const char* PicturePutAtKey = "put_at";
inline constexpr int64_t PictureWaitsToBeNamed = 24 * 60 * 60;

// Where picture `number` of a folder is served: "/static/<folder>/<number><extension>".
std::string keptPicturePath(const std::string& folder, int64_t number, const std::string& extension);
// Keeps the picture as the next number of the folder (so that a new upload never replaces one a page
// still shows) and answers the number. The record that names it is put in the same change, or (a
// seller's picture, named by the profile published after it) within the day.
int64_t keepPicture(KeptState& kept, const std::string& folder, const std::string& extension, const UploadedFile& file);
// The picture kept at the path; nothing for another path.
std::optional<Reply> keptPicture(KeptState& kept, const std::string& path);

// The records kept over the fixtures, as the pictures' clean-up reads and erases them: the kept state
// answers inside the change under way, and a failure makes that change keep nothing.
class KeptRecords {
public:
    // Kind, owner, item.
    using Key = std::tuple<std::string, std::string, std::string>;

    // The record's value as kept (an empty text for an erased one); nothing when none is kept or it
    // could not be read.
    virtual std::optional<std::string> keptText(const Key& key) = 0;
    // Whether a kept record of another kind than `kind` holds `text` in its value; true when that
    // cannot be told.
    virtual bool otherKindHolds(std::string_view kind, const std::string& text) = 0;
    // The owner of each kept record of the kind, with the integer at `field` of its value where it has
    // one; nothing when they could not be read.
    virtual std::optional<std::vector<std::pair<std::string, std::optional<int64_t>>>>
    ownersWithInteger(std::string_view kind, std::string_view field) = 0;
    // Marks the record erased.
    virtual void eraseKept(const Key& key) = 0;

protected:
    ~KeptRecords() = default;
};

// Drops the uploaded pictures no record names any more, for the kept state.
class PictureCleanUp {
public:
    // Whether a record of the kind may name pictures: a picture's own record names none.
    static bool mayName(std::string_view kind);
    // Once the set-up ends: a fixture's record that names a picture names it while nothing is kept in
    // its place.
    void setFixtures(const std::map<KeptRecords::Key, nlohmann::json>& fixtures);
    // After a record that may name pictures changed from the text `before` to `after` (empty for
    // none): drops each picture the former named that no record names now.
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
