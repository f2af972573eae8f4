#pragma once
// The tag list of a footprint entry: the promotions the filter panel offers on a feed and the tag
// tabs of the footprint goods screen. A followed channel asks GET "Subscribe/getTagListByChannel",
// every other kind POST "Subscribe/getTagListByType" with its type and object. The screen starts
// the request (tag 1) and reads the reply with `tagsFromReply`.

#include "net/MMHTTPRequest.h"

#include "kit/base/Value.h"

#include <memory>
#include <optional>
#include <vector>

class FootprintsModel;
class TagModel;

class FeedTagListRequest {
public:
    using Pairs = MMHTTPRequest::Pairs;
    using TagList = std::vector<std::shared_ptr<TagModel>>;

    static constexpr const char* ChannelPath = "Subscribe/getTagListByChannel";
    static constexpr const char* TypePath = "Subscribe/getTagListByType";
    // The tag a screen gives its tag-list request, beside its goods requests (0).
    static constexpr int64_t RequestTag = 1;

    // The request for a footprint, not started, tagged 1.
    static std::shared_ptr<MMHTTPRequest> request(const FootprintsModel& footprint, MMHTTPRequest::Delegate delegate);
    // The type and object pairs of a footprint other than a channel.
    static Pairs typePairs(const FootprintsModel& footprint);
    // The tags of a reply's "data" list (entries with a null or missing id or name skipped);
    // nothing when the reply has no "data" list, so the screen keeps its previous list.
    static std::optional<TagList> tagsFromReply(const kit::Value& reply);
};
