#pragma once
// The upkeep of a kept state's file (KeptState::upkeep()): carries the pictures it holds the ways of
// earlier versions over to the pictures' folder (PicturesCarriedOver.h), then gives the file back the
// room they took and any other worth giving back (FreeRoom.h). It works on a connection of its own and
// holds the file only for moments, in its turn with the routes and other servers on the folder, so the
// routes are answered as quickly meanwhile; it waits for a file another server holds, however long,
// and leaves the disk the room it keeps for everything else (DiskMargin.h), starting nothing it has no
// room to finish. Lines on stderr say what it does, how far it is and how it ended.

#include "PictureFiles.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class SqliteDatabase;
}

namespace devserver {

class StateUpkeep {
public:
    struct Hooks {
        // Whether the upkeep is to stop: asked between steps and while it waits for the file.
        std::function<bool()> stopping;
        // Tells a line about the kept state.
        std::function<void(const std::string&)> say;
        // The pictures the routes were asked for from the file since the last call.
        std::function<std::vector<std::string>()> wanted;
    };

    StateUpkeep(std::filesystem::path file, PictureFiles& files, Hooks hooks);
    ~StateUpkeep();

    // Until it is done, stops or fails (the next start tries again).
    void run();

private:
    // False when the pictures were not all carried over: the file's room is then left as it is.
    bool carryPicturesOver();
    void giveBackRoom();
    bool stopping() const { return m_hooks.stopping(); }
    void say(const std::string& line) const { m_hooks.say(line); }

    std::filesystem::path m_file;
    PictureFiles& m_files;
    Hooks m_hooks;
    std::unique_ptr<kit::SqliteDatabase> m_database;
};

} // namespace devserver
