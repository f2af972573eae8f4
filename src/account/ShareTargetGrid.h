#pragma once
// The targets of the app's share sheets: 60-point pictures four to a row, spread evenly across the
// sheet, each with its grey caption 10 points below and tagged by its position, so that a sheet
// only lists its targets and says what a tap does.

#include "OpenOAuthManager.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kit::ui {
class Button;
}

struct ShareTarget {
    const char* caption;
    const char* picture;
    int64_t shareType;
};

// The outside-app targets the share sheets and screens offer, captioned and pictured alike
// everywhere; each sheet lists them in its own order.
namespace share_target {
inline constexpr ShareTarget WeChatMoments{"微信朋友圈", "share_frind.png", OpenOAuthManager::WeChatMoments};
inline constexpr ShareTarget Weibo{"新浪微博", "share_sina.png", OpenOAuthManager::Weibo};
inline constexpr ShareTarget QQFriend{"QQ好友", "share_qq.png", OpenOAuthManager::QQFriend};
inline constexpr ShareTarget WeChatChat{"微信好友", "share_weixin.png", OpenOAuthManager::WeChatChat};
} // namespace share_target

namespace share_target_grid {

constexpr double Side = 60;
constexpr double RowHeight = 100;

// The share type of the target tagged `tag`; `fallback` for a tag outside the list.
int64_t shareTypeOfTag(std::span<const ShareTarget> targets, int64_t tag, int64_t fallback);
// Adds a button and a caption per target to `sheet`, the first row at `top`; a tap on a button
// calls `tapped` with its tag. The buttons, by tag.
std::vector<std::shared_ptr<kit::ui::Button>> addTargets(kit::ui::View& sheet, std::span<const ShareTarget> targets,
                                                         double top, const std::function<void(int64_t tag)>& tapped);

} // namespace share_target_grid
