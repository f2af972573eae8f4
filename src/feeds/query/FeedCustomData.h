#pragma once
// The choice of the filter panel's fourth group, handed from the panel to its feed and kept in
// the feed's query: nothing, a category (ChannelModel) or a promotion tag (TagModel).

#include "store/ChannelModel.h"
#include "store/TagModel.h"

#include <memory>
#include <variant>

using FeedCustomData = std::variant<std::monostate, std::shared_ptr<ChannelModel>, std::shared_ptr<TagModel>>;

// The category of a choice; nullptr for a tag or no choice.
inline std::shared_ptr<ChannelModel> customChannel(const FeedCustomData& data) {
    const auto* channel = std::get_if<std::shared_ptr<ChannelModel>>(&data);
    return channel ? *channel : nullptr;
}

// The promotion tag of a choice; nullptr for a category or no choice.
inline std::shared_ptr<TagModel> customTag(const FeedCustomData& data) {
    const auto* tag = std::get_if<std::shared_ptr<TagModel>>(&data);
    return tag ? *tag : nullptr;
}
