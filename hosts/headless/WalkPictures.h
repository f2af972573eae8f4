#pragma once
// The pictures one walk writes: each waits a moment for what the local server still sends (goods
// pictures), lets the screen settle and writes the key window to "<name>.png" in the walk's folder.

#include <filesystem>
#include <string>
#include <vector>

namespace headless {

class Host;

class WalkPictures {
public:
    WalkPictures(Host& host, std::filesystem::path folder) : m_host(host), m_folder(std::move(folder)) {}

    void take(const std::string& name);
    const std::vector<std::filesystem::path>& written() const { return m_written; }

private:
    Host& m_host;
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_written;
};

} // namespace headless
