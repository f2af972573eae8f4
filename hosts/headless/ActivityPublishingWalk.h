#pragma once
// A seller's red-envelope activity, in pictures: the seller's own list with its publish button, the
// publishing form filled in by typing with its start-time picker, the fee step, the seller's
// detail of the new activity (steps, statistics and the activity itself), the organiser's preview
// its step opens, the form again in edit mode, the strategy page and the delete question (answered
// "取消"); then the activity's web preview counting down to
// its online time and a web page of the activities, as pages of the app open them.
// Logs the local server's seller in for the walk and the first-run walk's user back in after it.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkActivityPublishing(Host& host, const std::filesystem::path& folder);

} // namespace headless
