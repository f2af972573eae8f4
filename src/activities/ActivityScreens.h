#pragma once
// Where the activity lists and cards lead: the preview of an activity (to join it, or for its
// seller to look at it), its web preview and the seller's own detail of an activity. Each opens on the app's
// navigation controller.

#include <cstdint>
#include <memory>
#include <string>

class WSActivityModel;

namespace activityScreens {
// `flag` 1: the seller's own activity, whose record the preview replaces with the server's.
void pushActivityPreview(const std::shared_ptr<WSActivityModel>& acModel, int64_t flag = 0);
// The web preview of an activity with nothing set on it.
void pushWebPreview();
// `fromType` 2: opened from the seller's own row of a list.
void pushActivityInfo(const std::string& activityID, int64_t fromType);
// The union's strategy page with the given title and address (the seller's steps and statistics).
void pushStrategy(const std::string& title, const std::string& url);
} // namespace activityScreens
