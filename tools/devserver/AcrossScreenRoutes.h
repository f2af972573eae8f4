#pragma once
// The open-on-computer code: "Goods/getAcrossScreenCode" makes a new four-digit receive code for
// a goods id at each request (leading zeros kept, as the web site shows them) with the server's
// own creation time; a request without a goods id is refused.

namespace devserver {

class DevServer;

void addAcrossScreenRoutes(DevServer& server);

} // namespace devserver
