#pragma once
// Where the store keeps what it will not use and does not delete on its own verdict: a damaged
// database, and whatever stood in the place of the database or of one of its side files. Each is
// renamed to "<name>.damaged", then "<name>.damaged.2", ".3" ... (always past the newest one), and
// only the newest three of a name are kept, so that a home damaged launch after launch does not
// fill the disk with them.

#include <string>

enum class SideFilesGo {
    // The database's side files ("-wal", "-shm", "-journal") go with it, under its new name.
    Along,
    // Only what is at the path moves.
    Stay,
};

// How many set-aside files of one name are kept.
inline constexpr int SetAsideKeptPerName = 3;

// Moves what is at `path` (a link itself, never what it leads to) to the next set-aside name, then
// removes those of the same name older than the newest three, in the same folder: files, links (a
// link itself, never what it leads to) and pipes; a folder set aside is kept with what it holds.
void setFileAside(const std::string& path, SideFilesGo sideFiles);
