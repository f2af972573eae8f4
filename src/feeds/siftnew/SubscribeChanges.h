#pragma once
// The subscription changes the footprint sift screen sends in one batch ("Subscribe/batchDealSubscribe"):
// each a {"type", "content", "status"} object. Pins are found by comparing the footprint list with
// the copy taken before the edit; deletions are the deleted footprints that were subscribed.

#include "store/FootprintsModel.h"

#include "kit/base/Value.h"

#include <string>

namespace subscribe_changes {

// "status": subscribed (pinned) or unsubscribed (unpinned or deleted).
constexpr const char* Subscribed = "1";
constexpr const char* Unsubscribed = "2";

// One change per footprint of `before` whose pin differs in `current`, in the order of `before`.
kit::Value pinChanges(const FootprintsModel::List& before, const FootprintsModel::List& current);
// One unsubscription per pinned footprint of `deleted` (keywords without a server id are only local).
kit::Value deleteChanges(const FootprintsModel::List& deleted);
// The batch as the server reads the "data" value: the changes as JSON text, in Base64.
std::string batchValue(const kit::Value& changes);

} // namespace subscribe_changes
