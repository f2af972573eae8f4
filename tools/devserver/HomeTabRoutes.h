#pragma once
// The local API server's home tabs, which follow their user from phone to phone.
// "User/updateUserTag" keeps the tabs the home tab editor chose ("tags": the tag ids in tab order,
// joined by ","; empty when the user keeps none of the shop's tags) under the asking user (the
// "usersign" header; none: errno 2001 "请先登录"). A missing value, an empty id, an id the tag list
// does not hold or one named twice refuses the request with errno 1 "参数错误" and keeps the earlier
// choice. "Subscribe/getTagList_v2" answers such a user the fixture's tags with the chosen ones
// first, in the user's order, marked top ("is_top" "1"), and the others after them in the
// fixture's order, not top: the app shows the top tags first and keeps out of its tabs those the
// user left out that are not top. A user who never chose, and a request without a user, get the
// fixture's list as it is.

#include <memory>

namespace devserver {

class DevServer;
class KeptState;
struct Options;

void addHomeTabRoutes(DevServer& server, const Options& options, std::shared_ptr<KeptState> kept);

} // namespace devserver
