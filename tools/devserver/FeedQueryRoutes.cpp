/*
 * Loads the tags before adding two routes, so a load that throws adds neither; both handlers share
 * the tags and keep them alive.
 */
#include "FeedQueryRoutes.h"

#include "DevServer.h"
#include "FootprintTags.h"

#include <memory>

namespace devserver {

void addFeedQueryRoutes(DevServer& server, const Options& options, const std::shared_ptr<FootprintTags>& tags) {
    tags->load(options.fixtures);
    server.addRoute("Subscribe/getTagListByChannel",
                    [tags](const ReceivedRequest& received) { return tags->channelTags(received); });
    server.addRoute("Subscribe/getTagListByType",
                    [tags](const ReceivedRequest& received) { return tags->typeTags(received); });
}

} // namespace devserver
