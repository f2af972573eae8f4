#pragma once
// The server's shipping addresses, kept per user (by the "usersign" header) across requests:
// the list with the default first, additions with a new id, changes, removals and the choice of
// the default. Users of the fixtures start with the addresses of "addresses.json"; a request
// without a sign is refused as not logged in.

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace devserver {

class DevServer;
struct Options;

// A user's address with that "address_id", as the list gives it; nullopt when the user has none
// such. For the routes that ship to an address.
using AddressLookup = std::function<std::optional<nlohmann::json>(const std::string& sign, const std::string& id)>;

AddressLookup addAddressRoutes(DevServer& server, const Options& options);

} // namespace devserver
