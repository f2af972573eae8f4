#pragma once
// The device's network interfaces: the IPv4 address of one by name.

#include <optional>
#include <string>

namespace kit {

// The dotted IPv4 address of interface `name` (the last one when it has several); nothing when the
// list cannot be read or the interface has no IPv4 address.
std::optional<std::string> ipv4AddressOfInterface(const std::string& name);

} // namespace kit
