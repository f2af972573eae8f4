#pragma once
// The sellers' WeChat profiles: each user's own profile (by the "usersign" header), which
// "WsApp/createWeixin" makes or replaces and "WsApp/getUserWeixin" answers (9002 while the user
// has none), with its audit as of the request's time (SellerProfiles.h); the paged seller list
// "WsApp/getWeixinList" (errno 9001 past its end) and one seller by id, "WsApp/getWeixinInfo"; the
// channel list "WsApp/getWeixinChannels". The sellers and the profiles users start with come from
// "union/sellers.json"; a profile's pictures are those its image ids were uploaded as
// (UploadRoutes.h).

#include <memory>

namespace devserver {

class DevServer;
class SellerProfiles;
struct Options;

void addWeixinRoutes(DevServer& server, const Options& options, std::shared_ptr<SellerProfiles> profiles);

} // namespace devserver
