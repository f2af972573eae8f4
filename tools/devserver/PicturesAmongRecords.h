#pragma once
// The uploaded pictures as the server's first kept states held them: records of kind "picture" under
// their addresses (item empty), each value {"type", "bytes" (Base64), "put_at"}, a dropped one an
// erased record of that kind. A file of that version is carried over to the pictures' folder
// (PicturesCarriedOver.h), but a server of that version already running on it goes on keeping its
// uploads so: the kept state serves them from the records until they are carried over, and drops them
// with the last record naming them.
//
// Among the records, each picture costs every search of them dearly: a search compares the rows it
// passes whole, and a row holding a picture is read whole for that, megabytes for a look-up of a
// few bytes. So a server of this version opening such a file first sets its pictures apart
// (setPicturesApart), and reads them there by a scan of the rows that reads no picture it does not
// ask for.

#include "KeptPictures.h"

#include <optional>
#include <string>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

inline constexpr const char* PictureRecordKind = "picture";
// The records that are such pictures, as a condition on the records.
inline constexpr const char* PicturesAmongRecords = "kind = 'picture' AND item = ''";

// Where the pictures are set apart: the records table of the file renamed, its other records copied
// to a new records table. Only its pictures are read, those with a value: one carried over or dropped
// is left without one (taking its row out would have SQLite move its neighbours about, pictures). The
// carry-over drops the table once it holds none to move.
inline constexpr const char* PicturesSetApart = "pictures_among_records";
// Its pictures, as a condition read from each row's own cell, which the table is scanned for: a search
// by its key would compare whole rows.
inline constexpr const char* ScannedPictures = "+kind = 'picture' AND +item = ''";

// The picture a record's value holds; nothing for a value that holds no picture's bytes (a record of
// the kind that was never served).
std::optional<KeptPicture> pictureOfRecord(const std::string& value);

// Sets the pictures among the file's records apart (PicturesSetApart), in one change that reads no
// picture and holds the file for as long as the other records take to copy. `recordsSchema` makes the
// new records table; the triggers on the records are made on it anew. Nothing to do where the records
// hold no picture, or where pictures are set apart already (a server of that version may have put more
// among the records since: those stay there). False, nothing changed, when it failed (the database's
// last error says why).
bool setPicturesApart(kit::SqliteDatabase& database, const std::string& recordsSchema);

} // namespace devserver
