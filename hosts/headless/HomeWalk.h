#pragma once
// The home page of the running app in pictures: a channel of goods in each of the three list
// styles, the same channel after a swipe to the next one, the search block of slot 0, and the
// footprints slot before and after a goods item was opened.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class FirstListView;
class FirstView;

namespace headless {

class Host;

// The channel the home pictures show: the fourth tab of the server's list.
inline constexpr int64_t HomePictureSlot = 4;

// The running app's home page, brought on screen (the root screen on top, page 0); none when the
// host does not run the app's own delegate.
std::shared_ptr<FirstView> showHomePage();
// The slot of the home page's channel `tagId`; 0 while the server's channels have not come.
int64_t channelSlot(const FirstView& page, int64_t tagId);
// The list holds goods and every row on screen shows its picture.
bool listShown(const FirstListView& list);

// The host must run the app's own delegate; nothing is written otherwise. Returns the files
// written, in order.
std::vector<std::filesystem::path> walkHome(Host& host, const std::filesystem::path& folder);

} // namespace headless
