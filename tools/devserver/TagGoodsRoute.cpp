/*
 * One route serves several goods lists: listOf() classifies a request by the pairs it carries, and
 * answer() passes it to the feed object that builds that list. The feed objects are made once at
 * registration and shared by all requests through the handler, while the goods feeds come from the
 * caller and are loaded here first.
 */
#include "TagGoodsRoute.h"

#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsFeeds.h"
#include "HomeRoutes.h"
#include "HotRemindRoutes.h"

#include <memory>

namespace devserver {

namespace {

enum class TagGoodsList { FeedQuery, Reminder, TabPage, General, Hot, Channel };

struct TagGoodsLists {
    std::shared_ptr<const GoodsFeeds> feeds;
    HotAndReminderFeeds hotAndReminder;
    ChannelFeeds channels;

    // The order of the tests decides. A request with "is_yugao" is a feed query whatever else it
    // carries, and the reminder tag has to be tested before the tab pages, since "is_recommend"
    // alone would make it one.
    TagGoodsList listOf(const ReceivedRequest& received) const {
        int64_t tag = integerPair(received, "tag_id", 0);
        if (received.pair("is_yugao")) {
            return TagGoodsList::FeedQuery;
        }
        if (tag == hotAndReminder.reminderTag() && received.pair("is_recommend")) {
            return TagGoodsList::Reminder;
        }
        if (feeds->namesTab(received) || received.pair("is_recommend")) {
            return TagGoodsList::TabPage;
        }
        // Reached only without "is_recommend" and without a named tab; a missing "status" then
        // means the general feed, even if the tag is the hot one.
        if (!received.pair("status")) {
            return TagGoodsList::General;
        }
        return tag == hotAndReminder.hotTag() ? TagGoodsList::Hot : TagGoodsList::Channel;
    }

    Reply answer(const ReceivedRequest& received) const {
        switch (listOf(received)) {
        case TagGoodsList::FeedQuery:
        case TagGoodsList::TabPage:
            return feeds->answer(received);
        case TagGoodsList::Reminder:
            return hotAndReminder.reminderPage(received);
        case TagGoodsList::General:
            return channels.generalFeed(received);
        case TagGoodsList::Hot:
            return hotAndReminder.hotPage(received);
        case TagGoodsList::Channel:
            break;
        }
        return channels.channelPage(received);
    }
};

} // namespace

void addTagGoodsRoute(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                      const std::shared_ptr<GoodsFeeds>& feeds) {
    feeds->load(options.fixtures);
    auto lists = std::make_shared<TagGoodsLists>(
        TagGoodsLists{feeds, HotAndReminderFeeds(options, shop), ChannelFeeds(options, shop)});
    server.addRoute("Goods/getTagGoodsList_v1",
                    [lists](const ReceivedRequest& received) { return lists->answer(received); });
}

} // namespace devserver
