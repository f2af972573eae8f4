#pragma once
// Earlier versions of the window left their pages' data where the web engine keeps it unless told
// otherwise: in the person's XDG data and cache folders under the program's name, one for every
// home. The window moves it into its default home, the home those versions ran on unless a person
// named another, so nothing a page kept is lost; started on another home it leaves it for the
// default home to take.

#include "desktop/WebData.h"

#include <string>
#include <vector>

namespace desktop {

// Where earlier versions of `program` kept its pages' data: <program> under $XDG_DATA_HOME and
// under $XDG_CACHE_HOME (by their defaults under HOME, or the user's home folder without HOME).
WebDataFolders earlierWebDataFolders(const std::string& program);

// Moves each earlier folder to its place in `home` when that place is still free (a home that has
// its own keeps it). Across disks the folder is copied and then removed; a folder that is a link is
// copied from where it points and left as it is, so a person's own arrangement stays. One line for
// a person for each folder it moved, or could not move (that one is left as it was).
std::vector<std::string> moveEarlierWebData(const WebDataFolders& earlier, const WebDataFolders& home);

} // namespace desktop
