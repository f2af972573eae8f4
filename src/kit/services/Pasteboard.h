#pragma once
// The general pasteboard (copying WeChat ids, codes and links). Shared by every app of the
// device, so it lives outside one app run; the desktop host connects it to the system clipboard.

#include <functional>
#include <optional>
#include <string>

namespace kit {

class Pasteboard {
public:
    static Pasteboard& general();

    std::optional<std::string> string() const;
    void setString(const std::string& text);
    // How many times something was copied (tests tell a copy from a left-over text).
    int changeCount() const { return m_changeCount; }

    // The desktop host's clipboard: reads and writes go through these when set.
    void connect(std::function<std::optional<std::string>()> read, std::function<void(const std::string&)> write);
    void disconnect();
    // Forgets the text (tests start from an empty pasteboard).
    void clear();

private:
    std::optional<std::string> m_text;
    std::function<std::optional<std::string>()> m_read;
    std::function<void(const std::string&)> m_write;
    int m_changeCount = 0;
};

} // namespace kit
