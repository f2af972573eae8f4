#pragma once
// The server's shipping addresses, kept per user (by the "usersign" header) across requests:
// the list with the default first, additions with a new id, changes, removals and the choice of
// the default. Users of the fixtures start with the addresses of "addresses.json"; a request
// without a sign is refused as not logged in.

namespace devserver {

class DevServer;
struct Options;

void addAddressRoutes(DevServer& server, const Options& options);

} // namespace devserver
