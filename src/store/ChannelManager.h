#pragma once
// Keeps the channel tree of the follow list ("ChannelCacheData") and the three tag lists of the
// home page's tab strip (all tags, the shown tags, the left-out tags) in archives in Documents.
// The follow-list mapping stores the tree; the category page, the filter panel and the footprint
// list read it; the home page and its tag editor read and write the tag lists.

#include "ChannelModel.h"

#include "kit/base/Value.h"

#include <memory>
#include <optional>
#include <vector>

class TagModel;

class ChannelManager {
public:
    using Channels = std::vector<std::shared_ptr<ChannelModel>>;
    using Tags = std::vector<std::shared_ptr<TagModel>>;

    static std::shared_ptr<ChannelManager> sharedManager();

    // Every tag of the tab strip; the package's "TagCacheData" while there is no stored list.
    Tags getTagsArray();
    // The shown and the left-out tags; nothing while there is no stored list.
    std::optional<Tags> getMarkedTagsArray();
    std::optional<Tags> getUnmarkedTagsArray();
    // The first two keep the stored list when given an empty one; the left-out tags are always
    // replaced.
    void keyedArchiverTags(const Tags& tags);
    void keyedArchiverMarkedTags(const Tags& tags);
    void keyedArchiverUnmarkedTags(const Tags& tags);

    // The channel tree. Without a stored tree the follow list the package carries is mapped first
    // (which stores it); nothing when there is still none.
    std::optional<Channels> getChannelData();
    // The channels of a follow-list reply's "channel" list in order; an entry with a value of the
    // wrong kind is left out whole.
    Channels jsonPaserChannelsWithChannelArray(const kit::Value& channels);
    void keyedArchiverChannelArray(const Channels& channels);
};
