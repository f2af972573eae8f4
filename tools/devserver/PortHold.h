#pragma once
// Keeps the port of a stopped server from being handed to anyone else until the server starts
// again: a socket bound to the server's address and port that does not listen. A connection to it
// is refused at once, as to a closed port, while the system never gives the port to another
// program that asks for a free one. Without it, a test that stops its server to see a request fail
// could have that request answered by another test program's server that was just given the port.
//
// The hold shares the port with the server's own socket (SO_REUSEPORT, as the server binds), so it
// is taken before the server closes and given up only once the server listens there again.

#include <string>

namespace devserver {

class PortHold {
public:
    // Holds nothing when the address cannot be bound.
    PortHold(const std::string& host, int port);
    ~PortHold();
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    bool holds() const { return m_socket >= 0; }

private:
    int m_socket = -1;
};

} // namespace devserver
