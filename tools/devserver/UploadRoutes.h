#pragma once
// The asset host's picture upload: "/upload.php" takes a multipart post signed like the API's
// requests (headers "timestamp", "usersign" and "sign" over the first two) with one picture part,
// keeps the picture and serves it back at "/static/uploads/<name>", which becomes the avatar of the
// account whose sign the upload carries. It answers the envelope with {"url": ...} labelled
// "text/html", as the real endpoint does.
// The web site's seller-picture upload "FxWeb/uploadWxImages" is signed the same way, takes one
// JPEG part "file" named "tmp.jpg" and answers {"img_id": n}, also as "text/html".

#include "AccountRoutes.h"

#include <cstdint>
#include <string>

namespace devserver {

class DevServer;
struct Options;

void addUploadRoutes(DevServer& server, const Options& options, AvatarRecorder avatars);

// Where the server shows a seller picture it took under this id.
std::string sellerPicturePath(int64_t imgId);

} // namespace devserver
