// The tag list of a footprint entry against the local API server: the route, method and pairs of
// each kind, and the tags read from the reply.
#include "ScreenTest.h"

#include "feeds/query/FeedTagListRequest.h"

#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "store/FootprintsModel.h"
#include "store/TagModel.h"

#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace feed_tag_list_request_test {

namespace {

using Pairs = FeedTagListRequest::Pairs;

// Collects the outcome of one request. Both callbacks set `done`, so a wait on it ends whether the
// reply came or the request failed. `tags` is filled before `done`, and only from a finished
// request, so whoever sees `done` can read it.
class Receiver : public MMHTTPRequestDelegate {
public:
    void requestDidFinishLoading(MMHTTPRequest& request) override {
        tags = FeedTagListRequest::tagsFromReply(MMReplyEnvelope::read(request).reply());
        done = true;
    }
    // A failure leaves `tags` without a value, which a test sees just as it sees a reply that
    // holds no list.
    void requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) override { done = true; }

    bool done = false;
    std::optional<FeedTagListRequest::TagList> tags;
};

// Builds the entry a request is made from. An id of -1 stands for an entry known by its name
// alone, as in `footprint(3, -1, "羽绒服")`.
std::shared_ptr<FootprintsModel> footprint(int64_t kind, int64_t id, std::string name = {}) {
    auto model = FootprintsModel::initFootprintsModel();
    model->fpCat = kind;
    model->fpID = id;
    model->fpName = std::move(name);
    return model;
}

class FeedTagListRequestTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    }
    // Sends the footprint's request and waits for its reply.
    std::shared_ptr<Receiver> ask(const FootprintsModel& model) {
        // This reference keeps the receiver alive through the wait and is handed back, so the
        // caller can read the tags after the request is done.
        auto receiver = std::make_shared<Receiver>();
        auto request = FeedTagListRequest::request(model, receiver);
        EXPECT_EQ(request->tag(), 1);
        request->startRequest();
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a
        // timeout the receiver still comes back, with `tags` empty.
        EXPECT_TRUE(waitUntil([&] { return receiver->done; }));
        return receiver;
    }
};

TEST_F(FeedTagListRequestTest, EachKindAsksItsRouteWithItsTypeAndObject) {
    struct Case {
        std::shared_ptr<FootprintsModel> model;
        const char* method;
        const char* target;
        Pairs pairs;
    };
    const std::string shops = "441981,337590";
    // Kind 1 is the one sent by GET, with its id in the path. The others post a type and an object
    // to one shared route. Kind 3 splits on its id: 77 goes as type 3 with the id, while -1 goes
    // as type 4 with the name. Kind 4 has no type of its own here, so it sends an empty type and
    // its id "-1", and its name is not sent.
    const std::vector<Case> cases = {
        {footprint(1, 12),
         "GET",
         "/index.php/Mobile/Subscribe/getTagListByChannel/channel_id/12",
         {{"channel_id", "12"}}},
        {footprint(2, 10086),
         "POST",
         "/index.php/Mobile/Subscribe/getTagListByType",
         {{"type", "2"}, {"object", "10086"}, {"shops", shops}}},
        {footprint(3, 77),
         "POST",
         "/index.php/Mobile/Subscribe/getTagListByType",
         {{"type", "3"}, {"object", "77"}, {"shops", shops}}},
        {footprint(3, -1, "T恤/衬衫+&="),
         "POST",
         "/index.php/Mobile/Subscribe/getTagListByType",
         {{"type", "4"}, {"object", "T恤/衬衫+&="}, {"shops", shops}}},
        {footprint(4, -1, "羽绒服"),
         "POST",
         "/index.php/Mobile/Subscribe/getTagListByType",
         {{"type", ""}, {"object", "-1"}, {"shops", shops}}},
        {footprint(7, 3),
         "POST",
         "/index.php/Mobile/Subscribe/getTagListByType",
         {{"type", "7"}, {"object", "3"}, {"shops", shops}}},
        {footprint(8, 31),
         "POST",
         "/index.php/Mobile/Subscribe/getTagListByType",
         {{"type", "8"}, {"object", "31"}, {"shops", shops}}},
    };
    for (const Case& sent : cases) {
        ask(*sent.model);
        // `ask` returns only after the reply, so the last request received is the one of this
        // case.
        const devserver::ReceivedRequest request = received().back();
        EXPECT_EQ(request.method, sent.method) << sent.model->fpCat;
        EXPECT_EQ(request.target, sent.target) << sent.model->fpCat;
        EXPECT_EQ(request.pairs, sent.pairs) << sent.model->fpCat;
        EXPECT_TRUE(request.signatureValid) << sent.model->fpCat;
    }
}

TEST_F(FeedTagListRequestTest, RepliesBecomeTagsWithoutTheEntriesThatHaveNoIdOrName) {
    auto channel = ask(*footprint(1, 3));
    ASSERT_TRUE(channel->tags);
    std::vector<std::string> names;
    for (const auto& tag : *channel->tags) {
        names.push_back(tag->tagName);
    }
    // The names are compared as a whole list, so a skipped entry must leave no gap and the rest
    // must keep their order.
    EXPECT_EQ(names, (std::vector<std::string>{"全部", "羽绒服", "连衣裙"}));
    EXPECT_EQ(channel->tags->front()->tag_id, 45);
    EXPECT_EQ(channel->tags->front()->tagType, 1);
    const TagModel& dresses = *channel->tags->back();
    EXPECT_EQ(dresses.tag_id, 1201);
    EXPECT_EQ(dresses.followed_num, 3021);
    EXPECT_EQ(dresses.effectCnt, 102) << "the goods its tab lists";
    EXPECT_EQ(dresses.tagDesc, "当季新款");
    EXPECT_EQ(dresses.cellTemplate, 4);

    // Without an id the keyword is asked by name, and the reply is read the same way as a
    // channel's.
    auto keyword = ask(*footprint(3, -1, "羽绒服"));
    ASSERT_TRUE(keyword->tags);
    ASSERT_EQ(keyword->tags->size(), 1u);
    EXPECT_EQ(keyword->tags->front()->tagName, "长款");

    // Replaces the answer of the POST route, which is why the next lines ask with kind 2. The
    // reply reports no error, yet its empty array must give no value rather than an empty list.
    setApiReply(FeedTagListRequest::TypePath, devserver::envelope(0, "", R"({"tags": []})"));
    EXPECT_FALSE(ask(*footprint(2, 1))->tags) << "no list: the screen keeps the tags it has";
    // The body stops inside the array, so it is not valid JSON although the status is 200.
    setReply(FeedTagListRequest::TypePath, devserver::replyOf(200, "{\"errno\": 0, \"data\": [", "text/html"));
    EXPECT_FALSE(ask(*footprint(2, 1))->tags);
}

} // namespace

} // namespace feed_tag_list_request_test
