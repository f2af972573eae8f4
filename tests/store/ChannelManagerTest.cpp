/*
 * Checks how the channel tree is mapped from JSON, stored in the documents folder and read again,
 * and what stands in when no readable tree is there. The mapping tests pass JSON straight to the
 * manager and look at the tree it returns. The storage tests write, relaunch the app and read, so
 * that the result comes from the files and not from memory. Tests that fall back to the packaged
 * follow list create the product database first, because mapping that list fills the shop table
 * too.
 */
#include "ChannelManager.h"
#include "FullRecords.h"
#include "MMDBManager.h"
#include "TagModel.h"
#include "TestApp.h"

#include "kit/base/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace channel_manager_test {

namespace {

using testing_support::TestApp;

// For valid JSON only: the parsed value is taken without a check.
kit::Value json(const char* text) {
    return *kit::parseValue(text);
}

class ChannelManagerTest : public ::testing::Test {
protected:
    std::filesystem::path document(const char* name) const { return app.context().folders().documents() / name; }
    // Asked for anew on each call, so no test keeps a manager from before a relaunch.
    std::shared_ptr<ChannelManager> manager() const { return ChannelManager::sharedManager(); }

    TestApp app;
};

TEST_F(ChannelManagerTest, ChannelCountsItsSubChannelsGoodsAndSkipsWhatIsNoObject) {
    auto tree = manager()->jsonPaserChannelsWithChannelArray(json(R"([
        {"channel_id": "5", "channel_name": "女装", "valid_num": 99, "is_followed": "1", "goods_id": 120,
         "icons": {"new_icon": "http://i/5.png"}, "channel_desc": null,
         "sub": [{"channel_id": 51, "valid_num": 3, "is_followed": 1, "channel_name": "裙"}, null, 7,
                 {"channel_id": null, "valid_num": 4}, {"channel_id": 53, "valid_num": null}]}
    ])"));
    ASSERT_EQ(tree.size(), 1u);
    const ChannelModel& channel = *tree[0];
    EXPECT_EQ(channel.channelID, 5);
    EXPECT_EQ(channel.title, "女装");
    EXPECT_TRUE(channel.isFollowed);
    EXPECT_EQ(channel.latestGoodsId, 120);
    EXPECT_EQ(channel.ios_fengmian_icon_url, "http://i/5.png");
    EXPECT_EQ(channel.desc, "");
    EXPECT_EQ(channel.valid_num, 7) << "the sub-channels' 3 + 4 + null, not the channel's own 99";
    // Of the five entries, null and 7 are no objects and are skipped. The other three stay, even
    // the one with a null id.
    ASSERT_EQ(channel.subChannels.size(), 3u);
    EXPECT_TRUE(channel.subChannels[0]->isFollowed);
    EXPECT_EQ(channel.subChannels[1]->channelID, 0) << "a null id keeps 0";
    for (const auto& sub : channel.subChannels) {
        // The parent's id is not in the JSON of the sub-channels; the mapping fills it in from the
        // channel around them.
        EXPECT_EQ(sub->channelPID, 5);
    }
}

TEST_F(ChannelManagerTest, AnEntryWithAValueOfTheWrongKindIsLeftOutWhole) {
    // A missing, null or non-list "sub" only means no sub-channels, and null icons are no error,
    // so 1, 2, 3 and 7 stay. Icons given as text drop 4, and a name given as an object drops 6.
    // Channel 5 is sound itself but goes because of its one bad sub-channel.
    auto tree = manager()->jsonPaserChannelsWithChannelArray(json(R"([
        {"channel_id": 1, "sub": null}, {"channel_id": 2}, {"channel_id": 3, "sub": {"channel_id": 31}},
        {"channel_id": 4, "icons": "x.png"}, {"channel_id": 5, "sub": [{"channel_id": 51, "icons": [1]}]},
        {"channel_id": 6, "channel_name": {"zh": "鞋"}}, "not a channel", {"channel_id": 7, "icons": null}
    ])"));
    std::vector<int64_t> ids;
    for (const auto& channel : tree) {
        ids.push_back(channel->channelID);
        EXPECT_TRUE(channel->subChannels.empty());
        EXPECT_EQ(channel->valid_num, 0);
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 7}));
}

TEST_F(ChannelManagerTest, StoredTreeKeepsSubChannelFieldsButNotTheTopLevelOnesItDoesNotArchive) {
    std::shared_ptr<ChannelModel> channel = fullChannel();
    channel->chaodi = 2;
    channel->first_intro = "图";
    manager()->keyedArchiverChannelArray({channel});

    app.relaunch();
    auto stored = manager()->getChannelData();
    ASSERT_TRUE(stored && stored->size() == 1);
    // The sub-channel is compared whole, without any reset, in contrast to the channel above it.
    EXPECT_EQ(*stored->front()->subChannels.at(1), *fullSubChannel(3000000122));
    auto expected = *channel;
    // These three fields are not archived for a top-level channel and come back at their defaults.
    expected.channelPID = 0;
    expected.chaodi = 0;
    expected.first_intro.clear();
    EXPECT_EQ(*stored->front(), expected);
}

TEST_F(ChannelManagerTest, WithoutAStoredTreeThePackagedFollowListIsMappedAndStored) {
    MMDBManager::sharedManager()->createProductDataBase();
    auto tree = manager()->getChannelData();
    ASSERT_TRUE(tree);
    ASSERT_FALSE(tree->empty());
    EXPECT_EQ(tree->front()->title, "女装");
    // The mapped list was also written, so the next read finds a stored tree.
    EXPECT_TRUE(kit::fileExists(document("ChannelCacheData")));
}

TEST_F(ChannelManagerTest, ADamagedTreeReadsAsMissingAndTheNextWriteReplacesIt) {
    MMDBManager::sharedManager()->createProductDataBase();
    // The data opens like a binary property list but has no valid content. The hex escape ends at
    // the "g"; a letter from a to f there would be read as part of it.
    ASSERT_TRUE(kit::writeFileAtomically(document("ChannelCacheData"), "bplist00\x01garbage"));
    auto tree = manager()->getChannelData();
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->empty()) << "the packaged follow list took the damaged file's place";
}

TEST_F(ChannelManagerTest, TagListsKeepOrReplaceAsEachListSays) {
    auto tag = TagModel::initTag();
    tag->tag_id = 12;
    tag->tagName = "鞋包";
    // Before anything is stored the three lists differ: the tags fall back to the package, while
    // the marked and unmarked ones report that there is no list.
    EXPECT_FALSE(manager()->getTagsArray().empty()) << "the package's tags stand in";
    EXPECT_FALSE(manager()->getMarkedTagsArray());
    EXPECT_FALSE(manager()->getUnmarkedTagsArray());

    // Each list first gets one tag and then an empty list, so what is left shows whether the empty
    // write was ignored or taken.
    for (auto store : {&ChannelManager::keyedArchiverTags, &ChannelManager::keyedArchiverMarkedTags,
                       &ChannelManager::keyedArchiverUnmarkedTags}) {
        ((*manager()).*store)({tag});
        ((*manager()).*store)({});
    }
    app.relaunch();
    ASSERT_EQ(manager()->getTagsArray().size(), 1u);
    EXPECT_EQ(*manager()->getTagsArray()[0], *tag);
    ASSERT_TRUE(manager()->getMarkedTagsArray());
    EXPECT_EQ(manager()->getMarkedTagsArray()->size(), 1u) << "an empty list keeps the shown tags";
    // Present but empty is not the same as never stored, which gave no list at all before the
    // loop.
    ASSERT_TRUE(manager()->getUnmarkedTagsArray());
    EXPECT_TRUE(manager()->getUnmarkedTagsArray()->empty()) << "an empty list replaces the left-out tags";
}

} // namespace

} // namespace channel_manager_test
