#pragma once
// The goods feeds a person reaches from the home page and the sale slots, in pictures: the home
// top bar's category and Mine screens; the home recommend channel's "更多“24小时畅销”" to the best-sellers tag feed and
// "更多“热搜宝贝”" to the hot searches; a sale-start reminder that fires with the app in the background, tapped open to
// the reminder's goods detail and the reminder list below it; a begun sale slot's goods count to that slot's feed. The
// clock moves on by most of a day, so the walk comes last.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkGoodsFeeds(Host& host, const std::filesystem::path& folder);

} // namespace headless
