/*
 * Binds a socket to the first of the host's resolved addresses that accepts it, never listens on
 * it, and closes it on destruction.
 */
#include "PortHold.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

PortHold::PortHold(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        // m_socket stays -1 here, so holds() answers false.
        return;
    }
    for (addrinfo* address = found; address && m_socket < 0; address = address->ai_next) {
        int held = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (held < 0) {
            continue;
        }
        // No SO_REUSEADDR: with it, a port bound without listening is free for others to bind.
        int yes = 1;
        // SO_REUSEPORT has to be set before bind, or the port could not be shared with the
        // server's own socket.
        if (setsockopt(held, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes) == 0 &&
            bind(held, address->ai_addr, address->ai_addrlen) == 0) {
            m_socket = held;
        } else {
            close(held);
        }
    }
    freeaddrinfo(found);
}

PortHold::~PortHold() {
    if (m_socket >= 0) {
        close(m_socket);
    }
}

} // namespace devserver
