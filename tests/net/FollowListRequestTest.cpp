/*
 * Drives a follow list request from the app through a local server and checks what ends up in the
 * app's stores. The fixture starts the server on the fixture files and creates the product
 * database. sync() then sends one request and turns the loop until the requester is idle again.
 * StoredFollowList takes a snapshot of shops, channels and keywords, so a test can compare the
 * stores before and after a refused, late or cancelled reply. Tests that need a special answer
 * must set it on the server before they send.
 */
#include "FollowListRequest.h"
#include "AppConfig.h"
#include "ChannelManager.h"
#include "MMDBManager.h"
#include "MMJsonPaserManager.h"
#include "MonitorManager.h"
#include "ShopModel.h"
#include "UserBrowseCache.h"

#include "AppApiServer.h"
#include "DevServer.h"
#include "TestApp.h"

#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace follow_list_request_test {

namespace {

// Controller and action in one string: compared with what the server received, and appended to
// "/index.php/Mobile/" to replace the reply for this call.
const char* FollowListPath = "Subscribe/getAllUserFollowList_v1";

// Without ZORVA_SOURCE_DIR the path is relative, so the tests then have to be started from the
// source root.
std::filesystem::path fixtures() {
    const char* source = std::getenv("ZORVA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tools" / "devserver" / "fixtures";
}

// The follow list as the stores hold it: shop ids of the shop table, channel titles of the tree
// and the keywords.
struct StoredFollowList {
    std::vector<int64_t> shops;
    std::vector<std::string> channels;
    std::vector<std::string> keywords;
    // Compares the vectors element by element, so a changed order counts as a difference too.
    bool operator==(const StoredFollowList&) const = default;
    // GoogleTest prints a value through this operator when EXPECT_EQ fails, instead of dumping its
    // bytes.
    friend std::ostream& operator<<(std::ostream& out, const StoredFollowList& stored) {
        out << "shops";
        for (int64_t id : stored.shops) {
            out << " " << id;
        }
        out << "; channels";
        for (const std::string& title : stored.channels) {
            out << " " << title;
        }
        out << "; keywords";
        for (const std::string& name : stored.keywords) {
            out << " " << name;
        }
        return out;
    }

    // Asks the shared stores anew on each call, so a snapshot taken earlier does not follow later
    // changes.
    static StoredFollowList read() {
        StoredFollowList stored;
        for (const auto& shop : MMDBManager::sharedManager()->getShopArray()) {
            stored.shops.push_back(shop->shopID);
        }
        // A missing channel tree reads as an empty list, so it shows up as a difference in the
        // comparison.
        for (const auto& channel :
             ChannelManager::sharedManager()->getChannelData().value_or(ChannelManager::Channels{})) {
            stored.channels.push_back(channel->title);
        }
        for (const auto& keyword : MonitorManager::sharedManager()->getKwModelData()) {
            stored.keywords.push_back(keyword->name);
        }
        return stored;
    }
};

class FollowListRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        devserver::Options options;
        options.fixtures = fixtures();
        // The member m_app is built before SetUp runs, so the app is already up when its
        // configuration is pointed at the server.
        m_server = startAppApiServer(options);
        ASSERT_TRUE(m_server);
        MMDBManager::sharedManager()->createProductDataBase();
    }

    // Sends the request and turns the loop until its reply was handled.
    void sync() {
        FollowListRequest::requestUsersubScriptions();
        // The wait ends on failed replies as well, because it looks only at the requesting flag. A
        // failed assertion here leaves sync() but not the test that called it.
        ASSERT_TRUE(m_app.context().loop().runUntil([] { return !FollowListRequest::shared()->isRequesting(); }, 5));
    }

    // Declared before the app and therefore destroyed after it, so the app never outlives the
    // server it talks to.
    std::unique_ptr<devserver::DevServer> m_server;
    testing_support::TestApp m_app;
};

TEST_F(FollowListRequestTest, TheServersFollowListFillsTheStoresAndLastsARelaunch) {
    sync();
    auto received = m_server->lastRequest();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->method, "GET");
    EXPECT_EQ(received->controller + "/" + received->action, FollowListPath);
    EXPECT_TRUE(received->signatureValid);

    const StoredFollowList expected{{100233, 337590, 441981}, {"女装", "美食", "美妆"}, {"雪地靴", "Switch"}};
    EXPECT_EQ(StoredFollowList::read(), expected);
    std::vector<std::string> footprints;
    for (const auto& footprint : UserBrowseCache::shareUserBrowseCache()->footMarkArray()) {
        footprints.push_back(footprint->fpName);
    }
    EXPECT_EQ(footprints, (std::vector<std::string>{"女装", "羽绒服", "坚果", "良品小铺", "天猫", "雪地靴", "Switch"}));

    // No second sync follows, so the values read next have to come from what the first one stored.
    m_app.relaunch();
    EXPECT_EQ(StoredFollowList::read(), expected);
    EXPECT_EQ(MMDBManager::sharedManager()->getFollowArray().size(), 2u);
}

TEST_F(FollowListRequestTest, ARefusedBrokenOrFailedReplyKeepsThePreviousFollowList) {
    sync();
    const StoredFollowList before = StoredFollowList::read();
    // In turn: a refusal with an empty shop list, JSON cut off before its closing brackets, a page
    // that is no JSON, and a good envelope under status 500. The first and last would empty the
    // shops if they were mapped.
    const std::pair<int, std::string> replies[] = {
        {200, R"({"errno": 1003, "errmsg": "请先登录", "data": {"shop": []}})"},
        {200, R"({"errno": 0, "data": {"shop": [{"shop_id": 1})"},
        {200, "<html>busy</html>"},
        {500, R"({"errno": 0, "data": {"shop": []}})"},
    };
    for (const auto& [status, body] : replies) {
        devserver::Reply reply;
        reply.status = status;
        reply.body = body;
        m_server->setReply("/index.php/Mobile/" + std::string(FollowListPath), reply);
        sync();
        EXPECT_EQ(StoredFollowList::read(), before) << body;
    }
    // One request from the first sync() and one for each of the four replies.
    EXPECT_EQ(m_server->requestCount(), 5u);
}

// A follow list asked before a login (or by an earlier "GetData") and answered after the newer
// one is not mapped: only the newest request's reply counts.
TEST_F(FollowListRequestTest, ALateReplyOfAReplacedRequestIsIgnored) {
    devserver::Reply older;
    // Empty lists, so mapping this reply by mistake would visibly clear the stores.
    older.body = devserver::envelope(0, "", R"({"shop": [], "channel": []})");
    older.hold = true;
    m_server->setReply("/index.php/Mobile/" + std::string(FollowListPath), older);
    FollowListRequest::requestUsersubScriptions();
    // The first request must have reached the server before the replies are cleared, or it would
    // not be the one that gets the held answer.
    ASSERT_TRUE(m_app.context().loop().runUntil([&] { return m_server->requestCount() == 1; }, 5));

    m_server->clearReplies();
    sync();
    const StoredFollowList newer = StoredFollowList::read();
    // Makes sure the snapshot holds the newer list; two empty snapshots would compare equal and
    // prove nothing.
    ASSERT_EQ(newer.keywords, (std::vector<std::string>{"雪地靴", "Switch"}));

    m_server->releaseHeldReplies();
    // Waits on the client, not on isRequesting(), because the older request's connection is what
    // has to end here.
    ASSERT_TRUE(m_app.context().loop().runUntil([] { return kit::HttpClient::shared()->runningCount() == 0; }, 5));
    EXPECT_EQ(StoredFollowList::read(), newer);
}

// The sanitizer run sees a request left running by an ended app as a leak.
TEST_F(FollowListRequestTest, ARequestUnderWayWhenTheAppEndsIsCancelled) {
    devserver::Reply held;
    // Shop 9 marks this reply: an empty shop table at the end means that nothing of it was stored.
    held.body = devserver::envelope(0, "", R"({"shop": [{"shop_id": 9, "shop_name": "x"}]})");
    held.hold = true;
    m_server->setReply("/index.php/Mobile/" + std::string(FollowListPath), held);
    FollowListRequest::requestUsersubScriptions();
    ASSERT_TRUE(m_app.context().loop().runUntil([&] { return m_server->requestCount() == 1; }, 5));

    m_app.relaunch();
    m_server->releaseHeldReplies();
    MMDBManager::sharedManager()->createProductDataBase();
    EXPECT_TRUE(MMDBManager::sharedManager()->getShopArray().empty());
}

} // namespace

} // namespace follow_list_request_test
