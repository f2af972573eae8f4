// What people change through the local server lasts its restart when it keeps its state in a
// folder (`make run`): each change, sent as the app signs it, shows in what the app asks next of a
// server started again on the folder, and in no server that starts from the fixtures alone.
#include "DevServer.h"
#include "KeptState.h"
#include "UploadRoutes.h"

#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <thread>

namespace kept_changes_test {

namespace {

// 林小满: 120 credits, fixture addresses 501 and 502, watching 5101 to 5105.
constexpr const char* Xiaoman = "a3f1c9d27e4b8f60";
// Sent as the timestamp header and signed with each request. Now holds the same instant as a
// number for computed times, so change both together.
constexpr const char* Timestamp = "1797037200";
constexpr int64_t Now = 1797037200;
// startServer gives these keys to the server and signedHeaders signs with them; if the two
// differed, the check of signatureValid after each change would fail.
const devserver::SigningKeys Keys{"aF3x", "9bQe"};
constexpr const char* ApiRoot = "/index.php/Mobile/";

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A client that signs its requests as the app does, for the logged-in 林小满.
class Phone {
public:
    explicit Phone(devserver::DevServer& server) : m_base(server.baseUrl()), m_client(server.baseUrl()) {
        // Only a safeguard: a reply held up for good fails the test rather than hanging it.
        m_client.set_read_timeout(std::chrono::seconds(20));
    }

    // Sends the pairs form-encoded, in the order given: {page, 1} and {limit, 40} become
    // "page=1&limit=40". Without an answer the result is an empty object, so a caller's
    // value("errno", -1) gives -1 instead of throwing; a body that is no JSON gives a discarded
    // value, which callers must not read by key.
    nlohmann::json post(const std::string& route, const Pairs& pairs = {}) {
        std::string body;
        for (const auto& [key, value] : pairs) {
            body += (body.empty() ? "" : "&") + key + "=" + kit::formEncode(value);
        }
        // The signature covers the plain values, while the body carries them encoded.
        auto result = m_client.Post(ApiRoot + route, signedHeaders(pairs), body, "application/x-www-form-urlencoded");
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json::object();
    }

    // The picture goes as a multipart part and takes no part in the signature, which covers the
    // timestamp and user sign alone. The route lies outside ApiRoot.
    nlohmann::json uploadAvatar(const std::string& jpeg) {
        httplib::MultipartFormDataItems parts{{"avatar", jpeg, "tmp.jpg", "image/jpeg"}};
        auto result = m_client.Post("/upload.php", signedHeaders({}), parts);
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json::object();
    }

    // A seller's profile picture, as the profile page uploads it: its id.
    int64_t uploadSellerPicture(const std::string& jpeg) {
        // Any failure on the way (no answer, no JSON, no data object, no img_id) ends as 0, so a
        // caller tells success by an id above 0.
        httplib::MultipartFormDataItems parts{{"file", jpeg, "tmp.jpg", "image/jpeg"}};
        auto result = m_client.Post(std::string(ApiRoot) + "FxWeb/uploadWxImages", signedHeaders({}), parts);
        nlohmann::json reply = result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
        return reply.is_object() && reply["data"].is_object() ? reply["data"].value("img_id", int64_t(0)) : 0;
    }

    // A feedback, as the window's feedback service posts it for this user.
    void sendFeedback(const std::string& content) {
        // The content is pasted into the JSON text as it is, so it must hold no quote, backslash
        // or line break. The reply is not looked at; whether the feedback arrived shows in
        // feedbackKept.
        std::string post = R"({"content":")" + content + R"(","type":"user_reply","contact":{"uid":"10001"}})";
        m_client.Post("/feedback",
                      "app_key=" + kit::formEncode(devserver::Options().feedbackAppKey) +
                          "&post=" + kit::formEncode(kit::base64Encode(post)),
                      "application/x-www-form-urlencoded");
    }
    // Every feedback the server keeps, as a person reads it.
    std::string feedbackKept() {
        auto result = m_client.Get("/feedback");
        return result ? result->body : "";
    }

    // Fetches a picture by the full address a reply gave. An address with another base gives a
    // telling text instead of an empty one, because the tests read "" as "no longer served" and a
    // wrong address must not pass for that.
    std::string picture(const std::string& url) {
        if (url.rfind(m_base, 0) != 0) {
            return "not this server's: " + url;
        }
        auto result = m_client.Get(url.substr(m_base.size()));
        return result && result->status == 200 ? result->body : "";
    }

    // The "data" of a reply whose errno is 0, otherwise null. idsOf turns that null into an empty
    // list, so a check that something is absent needs another check beside it to notice a failed
    // request.
    nlohmann::json data(const std::string& route, const Pairs& pairs = {}) {
        nlohmann::json reply = post(route, pairs);
        return reply.is_object() && reply.value("errno", -1) == 0 ? reply["data"] : nlohmann::json();
    }

    const std::string& base() const { return m_base; }

private:
    httplib::Headers signedHeaders(const Pairs& pairs) const {
        // Starts with the two values that also travel as headers, then adds the form's pairs.
        // Being a map, it holds one value per key: a pair given twice counts with its last value.
        std::map<std::string, std::string> signedPairs{{"timestamp", Timestamp}, {"user_sign", Xiaoman}};
        for (const auto& [key, value] : pairs) {
            // An empty value is still sent in the body but left out of the signature: {"intro",
            // ""} goes out as "intro=" and is not signed.
            if (!value.empty()) {
                signedPairs[key] = value;
            }
        }
        // The header is spelled "usersign" while the signed pair is "user_sign"; the two spellings
        // are not interchangeable.
        return {{"timestamp", Timestamp}, {"usersign", Xiaoman}, {"sign", devserver::signatureOf(signedPairs, Keys)}};
    }

    // A copy, so that base() still answers after the server is gone. The avatar test relies on
    // this when it moves an address to the restarted server.
    std::string m_base;
    httplib::Client m_client;
};

// Applies `id` to each entry and keeps the list's order, which the tests comparing whole address
// lists depend on. Anything but an array, such as the null of a failed request, gives no ids.
std::vector<std::string> idsOf(const nlohmann::json& list,
                               const std::function<std::string(const nlohmann::json&)>& id) {
    std::vector<std::string> ids;
    for (const auto& entry : list.is_array() ? list : nlohmann::json::array()) {
        ids.push_back(id(entry));
    }
    return ids;
}

bool contains(const std::vector<std::string>& list, const std::string& wanted) {
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

// Asks for one page of 40, so goods beyond the fortieth would seem unwatched. A failed request
// looks like a user who watches nothing.
std::vector<std::string> watchedGoods(Phone& phone) {
    return idsOf(phone.data("Goods/getUserAttentionGoods", {{"page", "1"}, {"limit", "40"}}),
                 [](const nlohmann::json& item) { return item["goodsInfo"].value("goods_id", ""); });
}

nlohmann::json userRecord(Phone& phone) {
    return phone.data("User/getUserInfo");
}

std::vector<std::string> addressIds(Phone& phone) {
    return idsOf(phone.data("ScoreTask/getAddress"),
                 [](const nlohmann::json& address) { return address.value("address_id", ""); });
}

// The order matters to a test below, which changes the street by its position, index 5.
const Pairs NewAddress{{"name", "林小满"},     {"phone_number", "13800138000"}, {"qq_number", "10001"},
                       {"postmail", "200000"}, {"area", "上海市 黄浦区"},       {"street", "人民路 8 号"}};
// Two pieces, because a hex escape takes in every hex digit that follows: written as one literal,
// \xE0 would swallow the "a" of "a new avatar".
const std::string Jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "a new avatar";

// One change and how the app sees it.
struct Change {
    // `make` sends the change and `shows` asks whether it is there. `shows` is run through other
    // Phones on other servers too, so it must rest on replies alone, and it must be false on the
    // untouched fixtures.
    const char* what;
    std::function<void(Phone&)> make;
    std::function<bool(Phone&)> shows;
};

// Each entry is run on a folder of its own, so none may count on what another one changed.
const Change Changes[] = {
    {"goods unwatched and one watched again",
     [](Phone& phone) {
         // Three cases in one: 5101 is removed for good, 5102 is removed and comes back, 5103 is
         // left alone. Finding the last two also keeps an empty list from a failed request from
         // passing as a removal.
         phone.post("Goods/removeCollection", {{"goods_id", "5101"}});
         phone.post("Goods/removeCollection", {{"goods_id", "5102"}});
         phone.post("Goods/addCollection", {{"goods_id", "5102"}});
     },
     [](Phone& phone) {
         std::vector<std::string> watched = watchedGoods(phone);
         return !contains(watched, "5101") && contains(watched, "5102") && contains(watched, "5103");
     }},
    {"a new avatar", [](Phone& phone) { phone.uploadAvatar(Jpeg); },
     [](Phone& phone) {
         std::string url = userRecord(phone)["avatar"].value("avatar_200_200", "");
         // The address is asked anew from the server in question, and picture() refuses one with
         // another base. After a restart the record must therefore name the new server's address,
         // not the one in use at the upload.
         return url.find("/static/uploads/") != std::string::npos && phone.picture(url) == Jpeg;
     }},
    {"a new nickname",
     [](Phone& phone) {
         phone.post("User/updateUserInfo", {{"user_name", "小满同学"}, {"intro", "爱逛街"}});
     },
     [](Phone& phone) {
         nlohmann::json user = userRecord(phone);
         return user.value("user_name", "") == "小满同学" && user.value("intro", "") == "爱逛街";
     }},
    {"an address added", [](Phone& phone) { phone.post("ScoreTask/addAddress", NewAddress); },
     [](Phone& phone) {
         nlohmann::json addresses = phone.data("ScoreTask/getAddress");
         // The two fixture addresses and the new one make 3, with the new one last.
         return addresses.is_array() && addresses.size() == 3 && addresses.back().value("street", "") == "人民路 8 号";
     }},
    {"an address removed",
     [](Phone& phone) {
         phone.post("ScoreTask/removeAddress", {{"address_id", "501"}});
     },
     [](Phone& phone) {
         // Comparing the whole list, rather than looking for 501, makes an empty list fail and
         // shows that 502 was left alone.
         return addressIds(phone) == std::vector<std::string>{"502"};
     }},
    {"a gift exchanged",
     [](Phone& phone) {
         phone.post("ScoreTask/doRewardGiftToMobileCard", {{"gift_id", "304"}});
     },
     [](Phone& phone) {
         nlohmann::json notes = phone.data("ScoreTask/getUserScoreNotesList", {{"type", "3"}});
         nlohmann::json gifts = phone.data("ScoreTask/getRewardGiftList");
         bool soldOut = false;
         for (const auto& gift : gifts.is_array() ? gifts : nlohmann::json::array()) {
             soldOut = soldOut || (gift.value("gift_id", "") == "304" && gift.value("total_num", "") == "0");
         }
         // The exchange must show in three places: the newest note names the gift and carries some
         // code, the score falls from 120 to 20 (the gift costs 100), and the gift's stock is "0".
         // The code's value is left open; it just must not be empty.
         return notes.is_array() && !notes.empty() && notes[0].value("detail", "") == "视频会员周卡" &&
                !notes[0].value("code", "").empty() && userRecord(phone).value("score", 0) == 20 && soldOut;
     }},
    {"tags followed",
     [](Phone& phone) {
         // One request follows a channel, a shop and a keyword, told apart by "type". The list
         // travels as base64 of a JSON array; the channel and shop contents are numbers, the
         // keyword's is its text.
         phone.post("Subscribe/batchDealSubscribe",
                    {{"data", kit::base64Encode(R"([{"type": "1", "content": 302, "status": "1"},
                                                   {"type": "2", "content": 441981, "status": "1"},
                                                   {"type": "4", "content": "羊毛围巾", "status": "1"}])")}});
     },
     [](Phone& phone) {
         nlohmann::json list = phone.data("Subscribe/getAllUserFollowList_v1");
         // A failed request gives null, which counts as not followed; looking up a key in an array
         // would throw.
         if (!list.is_object()) {
             return false;
         }
         // The first entry with the id decides; an id that is not listed counts as not followed.
         auto followed = [](const nlohmann::json& entries, const char* key, const std::string& id) {
             for (const auto& entry : entries) {
                 if (entry.value(key, "") == id) {
                     return entry.value("is_followed", "") == "1";
                 }
             }
             return false;
         };
         std::vector<std::string> keywords =
             idsOf(list["keywords"], [](const nlohmann::json& keyword) { return keyword.value("keyword_name", ""); });
         // The channel is looked for under the first group alone, so a followed channel has to be
         // one of that group's "sub" entries.
         return followed(list["channel"][0]["sub"], "channel_id", "302") &&
                followed(list["shop"], "shop_id", "441981") && contains(keywords, "羊毛围巾");
     }},
    {"a feedback sent", [](Phone& phone) { phone.sendFeedback("搜索结果太少。QQ:55667788"); },
     [](Phone& phone) {
         // The kept text is not the sent one: "QQ:55667788" has moved out of the message to the
         // line naming the user, and the 。 before it is gone.
         return phone.feedbackKept().find("林小满 (uid 10001)  QQ 55667788\n搜索结果太少\n") != std::string::npos;
     }},
    {"an activity published",
     [](Phone& phone) {
         // The start is given as text, 7200 seconds after Now: "1797044400".
         phone.post("WsApp/createActivity", {{"ws_nick_name", "小满的红包"},
                                             {"ws_no_type", "1"},
                                             {"ws_no", "xiaoman88"},
                                             {"ac_qun", "77001"},
                                             {"total_money", "12.5"},
                                             {"hongbao_num", "5"},
                                             {"ac_start_time", std::to_string(Now + 7200)}});
     },
     [](Phone& phone) {
         // The first group id of an activity published through the app.
         nlohmann::json reply = phone.post("WsApp/getActivityInfo", {{"zu_id", "8001"}});
         // "huodong" stands beside errno in the reply rather than inside "data", which is why this
         // reads the whole reply through post() and checks errno itself.
         return reply.is_object() && reply.value("errno", -1) == 0 &&
                reply["huodong"].value("ws_nick_name", "") == "小满的红包";
     }},
};

// Asks the server's record of requests every millisecond until `path` is in it, and gives up with
// false after 30 seconds. The gated route below needs the request to be recorded while its handler
// is still waiting.
bool waitForRequest(const devserver::DevServer& server, const std::string& path) {
    // Only a safeguard against a request that never comes.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        for (const auto& received : server.requests()) {
            if (received.path == path) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class KeptChangesTest : public ::testing::Test {
protected:
    // A server with the fixtures, keeping its state in `folder` when one is given.
    static std::unique_ptr<devserver::DevServer> startServer(const std::filesystem::path& folder = {}) {
        // With no folder the path is empty, and the server starts from the fixtures alone. The
        // start is checked with EXPECT because ASSERT needs a function returning void; a server
        // that failed to start is still returned.
        devserver::Options options;
        options.fixtures = DEVSERVER_FIXTURES;
        options.keys = Keys;
        options.keptState = folder;
        auto server = std::make_unique<devserver::DevServer>(options);
        EXPECT_TRUE(server->start());
        return server;
    }
};

// Runs each change through three servers: the one that takes it, one started again on the same
// folder, and one without a folder.
TEST_F(KeptChangesTest, EachChangeShowsAfterARestartOnTheSameFolder) {
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.what);
        // Declared before the servers, so it is destroyed after them.
        testing_support::TempFolder folder;
        {
            // The block ends this server before the next one starts, so what the next one shows
            // can come from the folder alone.
            auto server = startServer(folder.path());
            Phone phone(*server);
            change.make(phone);
            EXPECT_TRUE(change.shows(phone)) << "the change took";
            for (const auto& received : server->requests()) {
                EXPECT_TRUE(received.signatureValid) << received.path;
            }
        }
        auto restarted = startServer(folder.path());
        Phone again(*restarted);
        EXPECT_TRUE(change.shows(again));

        // Without this, a `shows` that the fixtures already satisfy would pass although nothing
        // was kept.
        auto fresh = startServer();
        Phone other(*fresh);
        EXPECT_FALSE(change.shows(other)) << "a server from the fixtures alone shows it too";
    }
}

// A new avatar replaces the former one, whose picture is no longer kept nor served.
TEST_F(KeptChangesTest, AReplacedAvatarsPictureIsNoLongerKept) {
    testing_support::TempFolder folder;
    auto server = startServer(folder.path());
    Phone phone(*server);
    // Different bytes, so that the picture served tells which upload it came from.
    const std::string second = Jpeg + " again";
    std::string former = phone.uploadAvatar(Jpeg)["data"].value("url", "");
    // Shows that the former picture was served at first; otherwise the "" expected below could
    // mean it had never been there.
    ASSERT_EQ(phone.picture(former), Jpeg);
    std::string current = phone.uploadAvatar(second)["data"].value("url", "");
    EXPECT_EQ(phone.picture(current), second);
    EXPECT_EQ(phone.picture(former), "");

    // Served by the server started again, on a port of its own.
    server.reset();
    auto restarted = startServer(folder.path());
    Phone again(*restarted);
    // Puts the new server's base before the old path, since picture() turns away an address that
    // starts with the former base.
    auto onAgain = [&](const std::string& url) {
        return again.base() + url.substr(phone.base().size());
    };
    EXPECT_EQ(again.picture(onAgain(current)), second);
    EXPECT_EQ(again.picture(onAgain(former)), "");
}

// A seller's picture is uploaded a request before the profile that names it is published: a second
// server started on the folder in between keeps it.
TEST_F(KeptChangesTest, APictureWaitingForTheProfileThatNamesItOutlivesAServerStartingOnTheFolder) {
    testing_support::TempFolder folder;
    auto first = startServer(folder.path());
    Phone one(*first);
    // No profile names the picture yet when the second server starts.
    int64_t id = one.uploadSellerPicture(Jpeg);
    ASSERT_GT(id, 0);

    auto second = startServer(folder.path());
    Phone two(*second);
    std::string address = two.base() + devserver::sellerPicturePath(id);
    EXPECT_EQ(two.picture(address), Jpeg);
    // Published through the first server, with one picture used for both the avatar and the QR
    // code, then read through the second.
    nlohmann::json published = one.post("WsApp/createWeixin", {{"wx_avatar_img_id", std::to_string(id)},
                                                               {"qr_code_img_id", std::to_string(id)},
                                                               {"wx_id", "xiaoman88"},
                                                               {"qq_number", "10001"},
                                                               {"wx_name", "小满"},
                                                               {"desc", "好物分享"},
                                                               {"wx_channel_id", "5"}});
    ASSERT_EQ(published.value("errno", -1), 0) << published;
    EXPECT_EQ(two.picture(address), Jpeg);
}

// The servers take turns changing the same user's addresses, so one that worked from what it had
// read at its start would undo or overwrite the other's change.
TEST_F(KeptChangesTest, TwoServersOnOneFolderLoseNoChangeOfEither) {
    testing_support::TempFolder folder;
    auto first = startServer(folder.path());
    auto second = startServer(folder.path());
    Phone one(*first);
    Phone two(*second);

    Pairs other = NewAddress;
    other[5].second = "解放路 1 号";
    EXPECT_EQ(one.post("ScoreTask/addAddress", NewAddress).value("errno", -1), 0);
    EXPECT_EQ(two.post("ScoreTask/addAddress", other).value("errno", -1), 0);
    EXPECT_EQ(one.post("ScoreTask/removeAddress", {{"address_id", "501"}}).value("errno", -1), 0);
    two.post("Goods/removeCollection", {{"goods_id", "5104"}});

    // From 501 and 502, the first server adds 503, the second adds 504 and the first removes 501.
    // Had the second missed the first's address, it would have given out 503 again.
    std::vector<std::string> expected{"502", "503", "504"};
    EXPECT_EQ(addressIds(one), expected);
    EXPECT_EQ(addressIds(two), expected);
    EXPECT_FALSE(contains(watchedGoods(one), "5104"));
}

TEST_F(KeptChangesTest, ADamagedKeptStateIsSetAsideAndTheServerStartsFromItsFixtures) {
    testing_support::TempFolder folder;
    {
        auto server = startServer(folder.path());
        Phone phone(*server);
        // A nickname unlike the fixtures', so that finding 林小满 later shows that nothing of the
        // damaged state was used.
        phone.post("User/updateUserInfo", {{"user_name", "小满同学"}, {"intro", ""}});
    }
    auto file = folder.path() / devserver::KeptState::FileName;
    ASSERT_TRUE(kit::writeFileAtomically(file, "no database at all"));

    // The capture has to begin before the server starts, because the message is written during the
    // start.
    testing::internal::CaptureStderr();
    auto server = startServer(folder.path());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file.string()), std::string::npos) << said;
    EXPECT_NE(said.find("set aside"), std::string::npos) << said;

    Phone phone(*server);
    EXPECT_EQ(userRecord(phone).value("user_name", ""), "林小满");
    // Changes the state that replaced the damaged one, and starts once more: 501 alone remains if
    // the new file is in working order.
    phone.post("ScoreTask/removeAddress", {{"address_id", "502"}});
    server.reset();
    auto restarted = startServer(folder.path());
    Phone again(*restarted);
    EXPECT_EQ(addressIds(again), std::vector<std::string>{"501"}) << "the new kept state keeps changes";
}

TEST_F(KeptChangesTest, AReplyOfAServerFailureKeepsNothingOfWhatItChanged) {
    testing_support::TempFolder folder;
    auto server = startServer(folder.path());
    std::shared_ptr<devserver::KeptState> kept = server->keptState();
    // The handler makes its change first and chooses the status afterwards, so with "failed" the
    // entry is already put when the 500 is returned and has to be taken back.
    server->addRoute("Test/change", [kept](const devserver::ReceivedRequest& received) {
        kept->put("test", received.pair("what").value_or(""), true);
        return devserver::replyOf(received.pair("what") == std::optional<std::string>("failed") ? 500 : 200, "{}");
    });
    Phone phone(*server);
    phone.post("Test/change", {{"what", "failed"}});
    phone.post("Test/change", {{"what", "kept"}});
    EXPECT_FALSE(kept->get("test", "failed"));
    // The same route with a 200 keeps its entry, which shows that the missing one above is due to
    // the status and not to a route that keeps nothing.
    EXPECT_TRUE(kept->get("test", "kept"));
}

// A handler that waits inside itself (a test's gate on a picture) holds up no other route.
TEST_F(KeptChangesTest, ARouteWaitingInItsHandlerHoldsUpNoOther) {
    testing_support::TempFolder folder;
    auto server = startServer(folder.path());
    auto gate = std::make_shared<std::promise<void>>();
    // Shared, because the handler holds a copy of it; a plain future cannot be copied.
    std::shared_future<void> opened = gate->get_future().share();
    server->addRoute("/static/gated.png", [opened](const devserver::ReceivedRequest&) {
        opened.wait();
        return devserver::replyOf(200, "picture", "image/png");
    });
    // Asked from a thread of its own, since Get returns no sooner than the gate opens.
    auto waiting =
        std::async(std::launch::async, [&] { return httplib::Client(server->baseUrl()).Get("/static/gated.png"); });
    // Without this wait the address could be added before the gated handler was running, and the
    // test would prove nothing.
    ASSERT_TRUE(waitForRequest(*server, "/static/gated.png"));

    Phone phone(*server);
    // If the waiting handler held this up, the Phone's 20-second limit would end the wait with an
    // empty object and errno -1.
    EXPECT_EQ(phone.post("ScoreTask/addAddress", NewAddress).value("errno", -1), 0);
    EXPECT_EQ(addressIds(phone).size(), 3u);
    // Opened after the other route has answered; opening it sooner would take away what the test
    // is about.
    gate->set_value();
    auto result = waiting.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "picture");
}

// What a route makes of what it read, once its change has ended (a page of many records), holds up no
// other route, and what it reads meanwhile leaves the kept state free for the next change.
TEST_F(KeptChangesTest, WhatARouteMakesAfterItsChangeHoldsUpNoOther) {
    testing_support::TempFolder folder;
    auto server = startServer(folder.path());
    std::shared_ptr<devserver::KeptState> kept = server->keptState();
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> opened = gate->get_future().share();
    // Tells the test that the making has begun. A promise can be set once, so "Test/page" may be
    // asked a single time.
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> making = reached->get_future();
    server->addRoute("Test/page", [kept, opened, reached](const devserver::ReceivedRequest&) {
        // Read within the route's change and handed on by value; "after" is read later, while the
        // page is being made.
        bool before = kept->get("test", "before").has_value();
        devserver::Reply reply;
        reply.makeAfterKeeping = [kept, opened, reached, before](devserver::Reply& made) {
            reached->set_value();
            // Only a safeguard: made under the kept state's lock, the change below would wait for it.
            opened.wait_for(std::chrono::seconds(20));
            made.body = nlohmann::json{{"before", before}, {"after", kept->get("test", "after").has_value()}}.dump();
        };
        return reply;
    });
    server->addRoute("Test/change", [kept](const devserver::ReceivedRequest& received) {
        kept->put("test", received.pair("what").value_or(""), true);
        return devserver::replyOf(200, "{}");
    });
    Phone phone(*server);
    phone.post("Test/change", {{"what", "before"}});
    // A Phone of its own, because this thread goes on using `phone` while the page is being asked
    // for.
    auto asking = std::async(std::launch::async, [&] { return Phone(*server).post("Test/page", {}); });
    making.wait();
    // Sent while the making waits at the gate, so it is answered in time if the making does not
    // hold the kept state.
    phone.post("Test/change", {{"what", "after"}});
    ASSERT_TRUE(kept->get("test", "after")) << "kept while the page is made";
    gate->set_value();
    nlohmann::json page = asking.get();
    // "after" is true because the making reads it once the gate is open, when that change is
    // already kept. Had the change been held up until the making's wait ran out, it would read
    // false.
    EXPECT_EQ(page, (nlohmann::json{{"before", true}, {"after", true}}));
    // The making read the kept state outside the route's change; a further change shows that this
    // reading left nothing open behind it.
    phone.post("Test/change", {{"what", "later"}});
    EXPECT_TRUE(kept->get("test", "later")) << "no change is left open";
}

// A goods list's page is made once its change of the kept state is over, from what it read within
// it: while the page is being made, a request that changes the kept state is answered, and even one
// that holds the kept state does not hold up the making; the page says what the state was when it was
// read (the goods the same user watches meanwhile shows unwatched on it).
TEST_F(KeptChangesTest, AGoodsListPageIsMadeAfterItsChangeHoldingUpNoOther) {
    struct List {
        const char* name;
        std::string route;
        Pairs pairs;
    };
    const std::vector<List> lists = {
        {"home channel",
         "Goods/getTagGoodsList_v1",
         {{"tag_id", "15"}, {"status", "1"}, {"sort_type", "1"}, {"sort_rule", "1"}, {"page", "1"}, {"limit", "40"}}},
        {"filtered feed",
         "Goods/getTagGoodsList_v1",
         {{"tag_id", "0"}, {"is_yugao", "0"}, {"status", "1"}, {"is_recommend", "1"}, {"page", "1"}, {"limit", "40"}}},
        {"search", "Goods/getSearchKeywordsGoodsList_v2", {{"keyword_name", "羽绒服"}, {"status", "1"}, {"page", "1"}}},
        {"recommend feed", "Goods/getTjGoodsList", {{"page", "1"}}},
        {"goods detail", "Goods/getGoodsDetail", {{"goods_id", "5150"}}},
    };
    testing_support::TempFolder folder;
    auto server = startServer(folder.path());
    std::shared_ptr<devserver::KeptState> kept = server->keptState();
    Phone phone(*server);
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        // A list's data is an array, the detail's a single object; wrapping the object lets both
        // be searched alike.
        auto goodsOf = [](const nlohmann::json& data) {
            return data.is_array() ? data : nlohmann::json::array({data});
        };
        // The goods item is taken from the list's own reply, so it is sure to be on the page and
        // unwatched before the page is asked for again.
        std::string unwatched;
        for (const auto& goods : goodsOf(phone.data(list.route, list.pairs))) {
            if (unwatched.empty() && goods.value("collection_status", "") == "0") {
                unwatched = goods.value("goods_id", "");
            }
        }
        ASSERT_FALSE(unwatched.empty());

        // Set before the page is asked for, so that its making cannot slip through.
        server->holdMaking(list.route);
        auto asking = std::async(std::launch::async, [&] { return Phone(*server).data(list.route, list.pairs); });
        // Also ends when the reply comes without having been held, so that the check below fails
        // instead of the loop running on.
        while (server->heldMakings() == 0 &&
               asking.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        }
        ASSERT_EQ(server->heldMakings(), 1u) << "the page is being made";
        EXPECT_EQ(phone.post("Goods/addCollection", {{"goods_id", unwatched}}).value("errno", -1), 0);
        {
            // Taken after the goods item has been watched, as that request needs the kept state
            // itself. The making is released while this is held, so the page can be finished in
            // time if it no longer needs the kept state.
            devserver::KeptState::Change holding(*kept);
            server->releaseHeldReplies();
            // Only a safeguard: made while the kept state is held, a page that read it would wait.
            ASSERT_EQ(asking.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        }
        bool listed = false;
        for (const auto& goods : goodsOf(asking.get())) {
            if (goods.value("goods_id", "") == unwatched) {
                listed = true;
                EXPECT_EQ(goods.value("collection_status", ""), "0") << "as it was read";
            }
        }
        // Without this, a page lacking the goods item would pass, as the check in the loop would
        // not have run.
        EXPECT_TRUE(listed);
        // The lists share one server and one user, so the goods item is unwatched again before the
        // next list has its turn.
        phone.post("Goods/removeCollection", {{"goods_id", unwatched}});
        server->clearReplies();
    }
}

} // namespace

} // namespace kept_changes_test
