#pragma once
// The URL-shortening service's side: "/create.php" takes the form field "url" and answers
// {"tinyurl": "https://<server host>/s/<code>"} labelled "text/html", as the real service does; a request
// without a web link is refused with status 400.

#include "DevServer.h"

namespace devserver {

void addShellRoutes(DevServer& server);

} // namespace devserver
