#pragma once
// The asset host's picture upload: "/upload.php" takes a multipart post signed like the API's
// requests (headers "timestamp", "usersign" and "sign" over the first two) with one picture part,
// keeps the picture and serves it back at "/static/uploads/<name>". It answers the envelope with
// {"url": ...} labelled "text/html", as the real endpoint does.

namespace devserver {

class DevServer;
struct Options;

void addUploadRoutes(DevServer& server, const Options& options);

} // namespace devserver
