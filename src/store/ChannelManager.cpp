/*
 * Turns the follow list's channel objects into a two-level tree and keeps that tree and three tag
 * lists as separate archive files. Mapping a reply builds each channel, then its sub-channels, and
 * a bad value anywhere in that branch drops the whole channel. The object holds no lists in
 * memory: getters read the files anew and the keyedArchiver methods write them. Both the tags and
 * the tree fall back on bundled data, the tags by reading a packaged archive, the tree by having
 * the follow-list mapping run first.
 */
#include "ChannelManager.h"

#include "ArchivedLists.h"
#include "MMJsonPaserManager.h"
#include "StorePaths.h"
#include "StrictFields.h"
#include "TagModel.h"

#include "kit/base/AppContext.h"

#include <nlohmann/json.hpp>

namespace {

std::filesystem::path documentFile(const char* name) {
    return storeDocumentPath() / name;
}

// "icons"."new_icon": a null "icons" or icon leaves the text empty; an "icons" of another kind
// refuses the entry.
void readIcon(StrictFields& fields, std::string& icon) {
    // The nested reader notes a refusal only for itself, so it is passed on to the entry's reader;
    // otherwise an icon of the wrong kind would not stop the entry.
    if (const kit::Value* icons = fields.object("icons")) {
        StrictFields iconFields(*icons);
        iconFields.text("new_icon", icon);
        if (iconFields.refused()) {
            fields.refuse();
        }
    }
}

std::shared_ptr<SubChannelModel> readSubChannel(const kit::Value& entry, int64_t parentID) {
    auto channel = std::make_shared<SubChannelModel>();
    // The parent comes from the enclosing channel, not from the entry's own keys.
    channel->channelPID = parentID;
    StrictFields fields(entry);
    fields.flag("is_followed", channel->isFollowed);
    fields.integer("channel_id", channel->channelID);
    fields.text("channel_name", channel->title);
    fields.text("channel_desc", channel->desc);
    fields.integer("followed_num", channel->frequency);
    fields.text("first_image", channel->first_image);
    fields.integer("goods_id", channel->latestGoodsId);
    fields.text("first_name", channel->first_intro);
    fields.integer("valid_num", channel->valid_num);
    readIcon(fields, channel->ios_fengmian_icon_url);
    // Refusals add up in the reader and are checked once here, so a partly filled record is never
    // handed out.
    return fields.refused() ? nullptr : channel;
}

std::shared_ptr<ChannelModel> readChannel(const kit::Value& entry) {
    auto channel = std::make_shared<ChannelModel>();
    StrictFields fields(entry);
    fields.integer("channel_id", channel->channelID);
    fields.text("channel_name", channel->title);
    fields.text("first_image", channel->first_image);
    fields.integer("goods_id", channel->latestGoodsId);
    fields.flag("is_followed", channel->isFollowed);
    readIcon(fields, channel->ios_fengmian_icon_url);
    fields.text("channel_desc", channel->desc);
    if (fields.refused()) {
        // Leaves before the sub-channels are read, since they would be thrown away with the
        // channel.
        return nullptr;
    }
    // The channel's own "valid_num" is not used: it counts its sub-channels' goods.
    const kit::Value* subs = kit::member(entry, "sub");
    if (subs && subs->is_array()) {
        for (const kit::Value& sub : *subs) {
            // An element that is not an object is skipped, while an object with a bad value
            // refuses the whole channel below.
            if (!sub.is_object()) {
                continue;
            }
            std::shared_ptr<SubChannelModel> subChannel = readSubChannel(sub, channel->channelID);
            if (!subChannel) {
                return nullptr;
            }
            // The total is built up from zero: sub-channels with 3 and 5 goods give the channel 8.
            // It must be read before the move on the next line empties the pointer.
            channel->valid_num += subChannel->valid_num;
            channel->subChannels.push_back(std::move(subChannel));
        }
    }
    return channel;
}

} // namespace

std::shared_ptr<ChannelManager> ChannelManager::sharedManager() {
    return kit::AppContext::current().shared<ChannelManager>();
}

ChannelManager::Tags ChannelManager::getTagsArray() {
    if (std::optional<Tags> stored = readArchivedList<TagModel>(documentFile("TagCacheData"))) {
        return *stored;
    }
    auto bundled = readArchivedList<TagModel>(kit::AppContext::current().folders().resource("TagCacheData"));
    // With neither file readable the caller gets an empty list, unlike the marked and unmarked
    // getters, which return nothing.
    return bundled.value_or(Tags{});
}

std::optional<ChannelManager::Tags> ChannelManager::getMarkedTagsArray() {
    return readArchivedList<TagModel>(documentFile("MarkedTagCacheData"));
}

std::optional<ChannelManager::Tags> ChannelManager::getUnmarkedTagsArray() {
    return readArchivedList<TagModel>(documentFile("UnmarkedTagCacheData"));
}

void ChannelManager::keyedArchiverTags(const Tags& tags) {
    if (!tags.empty()) {
        writeArchivedList(tags, documentFile("TagCacheData"));
    }
}

void ChannelManager::keyedArchiverMarkedTags(const Tags& tags) {
    if (!tags.empty()) {
        writeArchivedList(tags, documentFile("MarkedTagCacheData"));
    }
}

void ChannelManager::keyedArchiverUnmarkedTags(const Tags& tags) {
    // An empty list is written too: it means no tag is left out, and skipping it would bring back
    // the previous ones.
    writeArchivedList(tags, documentFile("UnmarkedTagCacheData"));
}

std::optional<ChannelManager::Channels> ChannelManager::getChannelData() {
    std::optional<Channels> stored = readArchivedList<ChannelModel>(documentFile("ChannelCacheData"));
    if (!stored) {
        // The mapping hands nothing back here; its result is picked up by reading the same file
        // again, once, so a failed mapping ends in nothing and not in a loop.
        MMJsonPaserManager::sharedPaser()->jsonWithLocalData();
        stored = readArchivedList<ChannelModel>(documentFile("ChannelCacheData"));
    }
    return stored;
}

ChannelManager::Channels ChannelManager::jsonPaserChannelsWithChannelArray(const kit::Value& channels) {
    Channels tree;
    if (!channels.is_array()) {
        return tree;
    }
    for (const kit::Value& entry : channels) {
        if (std::shared_ptr<ChannelModel> channel = readChannel(entry)) {
            tree.push_back(std::move(channel));
        }
    }
    return tree;
}

void ChannelManager::keyedArchiverChannelArray(const Channels& channels) {
    writeArchivedList(channels, documentFile("ChannelCacheData"));
}
