/*
 * Walks the system's list of interface addresses and turns the entry matching a name into dotted
 * IPv4 text.
 */
#include "kit/services/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace kit {

std::optional<std::string> ipv4AddressOfInterface(const std::string& name) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // The list has an entry per address, so a name can recur with other families; ifa_addr may
        // be null, so it is tested before its family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name || name != entry->ifa_name) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
            found = text;
        }
    }
    freeifaddrs(list);
    return found;
}

} // namespace kit
