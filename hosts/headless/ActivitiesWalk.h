#pragma once
// The red-envelope activities in pictures: the activity lists with their cards in every state the
// local server's activities take, a seller's list of online activities and the lists' placeholders,
// and the area an ended activity shows to a user who took part (screenshots, rating, report), with a
// rating sent, the report reasons and the report form its "举报" opens.
// Walked after the first-run pages have logged the local server's user in.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkActivities(Host& host, const std::filesystem::path& folder);

} // namespace headless
