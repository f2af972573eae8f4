#pragma once
// What the local server tells the person running it, a line each, where a phone or a service would
// otherwise tell them: the text messages it sends in place of the shop's SMS gateway (a code for a
// mobile number) and the feedback it receives. The lines go to the listener the server's options
// name (`make run` prints them in its terminal, as a phone shows a message), and the latest are
// kept, so that a test reads a code as the person reads it. A line is one line of plain text: its
// control characters are written out ("\n", "\x1b"), whatever a request brought into it. Every
// member may be called from any thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class ToldLines {
public:
    // How many of the latest lines are kept: a server open for days keeps no more.
    static constexpr size_t Kept = 100;

    // `listener` hears each line as it is told; none: nobody hears it.
    explicit ToldLines(std::function<void(const std::string& line)> listener) : m_listener(std::move(listener)) {}

    void tell(const std::string& line);
    // The latest lines, oldest first.
    std::vector<std::string> latest() const;

private:
    std::function<void(const std::string&)> m_listener;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines;
};

} // namespace devserver
