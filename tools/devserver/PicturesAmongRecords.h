#pragma once
// The uploaded pictures as the server's first kept states held them: records of kind "picture" under
// their addresses (item empty), each value {"type", "bytes" (Base64), "put_at"}, a dropped one an
// erased record of that kind. A file of that version is carried over to the pictures' own table
// (KeptState), but a server of that version already running on it goes on keeping its uploads so:
// the kept state serves them from the records where the table has none, drops them with the last
// record naming them, and moves them into the table at each start.

#include <cstdint>
#include <optional>
#include <string>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

inline constexpr const char* PictureRecordKind = "picture";
// The records that are such pictures, as a condition on the records.
inline constexpr const char* PicturesAmongRecords = "kind = 'picture' AND item = ''";

// A picture as the file keeps it, its bytes in Base64.
struct StoredPicture {
    std::string type;
    std::optional<int64_t> putAt;
    std::string base64;
};

// The picture a record's value holds, as the pictures' table keeps it; nothing for a value that holds
// no picture's bytes (a record of the kind that was never served), or when the database failed.
std::optional<StoredPicture> pictureOfRecord(kit::SqliteDatabase& database, const std::string& value);

// Moves every picture kept among the records into the pictures' table, and drops the records of those
// dropped, a megabyte or so in each change: a kill leaves only whole changes, another server on the
// file goes on between them, and each change's pictures take the pages the one before freed, so the
// file grows by about one change's pictures however many are moved. Each record is read once. A
// picture the table already keeps at the same address stays as it is, as it is the one served. The
// number of pictures moved; nothing when a change failed (the database's last error says why), those
// moved before staying moved.
std::optional<int64_t> movePicturesOutOfRecords(kit::SqliteDatabase& database);

} // namespace devserver
