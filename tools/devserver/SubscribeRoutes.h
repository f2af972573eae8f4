#pragma once
// The local API server's subscription batch: "Subscribe/batchDealSubscribe" takes the footprint
// editor's changes as the "data" value, Base64 of a JSON list of {"type", "content", "status"}
// objects, from a logged-in user (the "usersign" header). A value that does not decode, or a change
// of an unknown kind or status or without its subject, refuses the whole batch with errno 1
// "参数错误"; a request without a user gets errno 2001 "请先登录". The changes are kept per user, and
// the user's follow list ("Subscribe/getAllUserFollowList_v1", the fixture's) shows them: the
// channels and shops followed or not, the keywords followed (a new name gets an id) or dropped. The
// follow list counts each channel's, shop's and keyword's goods as its list holds them (a shop's list:
// what its tabs list together).

#include "SubscriptionBook.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class DevServer;
class FootprintTags;
class GoodsFeeds;
class Shop;
struct Options;

// The batch a "data" value carries; nothing when it is no valid batch (`why` then says what is wrong).
std::optional<std::vector<SubscribeChange>> decodeSubscribeBatch(const std::string& data, std::string* why = nullptr);

// The follow list counts through the server's one set of goods feeds and footprint tags, those the
// tag routes answer from.
void addSubscribeRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                        const std::shared_ptr<SubscriptionBook>& follows, const std::shared_ptr<GoodsFeeds>& feeds,
                        const std::shared_ptr<FootprintTags>& tags);

} // namespace devserver
