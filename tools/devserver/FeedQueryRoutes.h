#pragma once
// The tag-list routes of the footprint screens of the local API server ("Subscribe/getTagListByChannel"
// and "Subscribe/getTagListByType"), each tag counting what its list holds (FootprintTags.h). The
// feeds themselves are answered by the tag goods route (TagGoodsRoute.h, GoodsFeeds.h).

#include <memory>

namespace devserver {

class DevServer;
class FootprintTags;
struct Options;

void addFeedQueryRoutes(DevServer& server, const Options& options, const std::shared_ptr<FootprintTags>& tags);

} // namespace devserver
