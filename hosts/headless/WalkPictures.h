#pragma once
// The pictures one walk writes: each once the screen has come to rest (every reply and picture in,
// animations over, the picture loader idle), the key window to "<name>.png" in the walk's folder.
// A screen that does not come to rest (named with the pictures still loading), or a picture that
// cannot be written, is a failure of the run. Each picture's file
// name is recorded in the folder, so that the next walk into it removes exactly what this one wrote.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace headless {

class Host;

class WalkPictures {
public:
    WalkPictures(Host& host, std::filesystem::path folder) : m_host(host), m_folder(std::move(folder)) {}

    void take(const std::string& name);
    // The screen as it stands, without waiting for it to come to rest: a spinner, a list half
    // pulled, a page mid-swipe. Pictures still on their way are not a failure then, but the run
    // says which they are.
    void takeAsItIs(const std::string& name);
    // Notes the failed step `what` on the host and gives false, or gives true when `done` holds.
    bool check(bool done, const std::string& what);
    const std::vector<std::filesystem::path>& written() const { return m_written; }

    // Each screen class the walks of this run have pictured, with its first picture's name: the list
    // the program prints, to see which screens no walk reaches.
    static const std::map<std::string, std::string>& screensPictured();

    // The record in a walk's folder of the pictures walks have written there.
    static constexpr const char* RecordName = ".walk-pictures";
    // Before a run: removes from `folder` the pictures an earlier walk wrote there, by its record,
    // and nothing else (a file a person put there stays), and starts the record afresh. A line for
    // each file that could not be removed.
    static std::vector<std::string> removeEarlierWalk(const std::filesystem::path& folder);

private:
    void write(const std::string& name);
    void record(const std::filesystem::path& file) const;

    Host& m_host;
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_written;
};

} // namespace headless
