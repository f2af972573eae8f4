#pragma once
// The pictures clients upload (avatars, seller pictures, activity screenshots), kept with the rest
// of what requests change and served back at the address the upload was given, while a record names
// that address (KeptState::PictureKind): a replaced avatar goes with the account's old value.

#include "DevServer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class KeptState;

// Where picture `number` of a folder is served: "/static/<folder>/<number><extension>".
std::string keptPicturePath(const std::string& folder, int64_t number, const std::string& extension);
// Keeps the picture as the next number of the folder (so that a new upload never replaces one a page
// still shows) and answers the number. The record that names it is put in the same change, or (a
// seller's picture, named by the profile published after it) within the day.
int64_t keepPicture(KeptState& kept, const std::string& folder, const std::string& extension, const UploadedFile& file);
// The picture kept at the path; nothing for another path.
std::optional<Reply> keptPicture(KeptState& kept, const std::string& path);

} // namespace devserver
