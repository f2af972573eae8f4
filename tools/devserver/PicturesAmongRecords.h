#pragma once
// The uploaded pictures as the server's first kept states held them: records of kind "picture" under
// their addresses (item empty), each value {"type", "bytes" (Base64), "put_at"}, a dropped one an
// erased record of that kind. A file of that version is carried over to the pictures' folder
// (PicturesCarriedOver.h), but a server of that version already running on it goes on keeping its
// uploads so: the kept state serves them from the records until they are carried over, and drops them
// with the last record naming them.

#include "KeptPictures.h"

#include <optional>
#include <string>

namespace devserver {

inline constexpr const char* PictureRecordKind = "picture";
// The records that are such pictures, as a condition on the records.
inline constexpr const char* PicturesAmongRecords = "kind = 'picture' AND item = ''";

// The picture a record's value holds; nothing for a value that holds no picture's bytes (a record of
// the kind that was never served).
std::optional<KeptPicture> pictureOfRecord(const std::string& value);

} // namespace devserver
