/*
 * Checks a local HTTP server from two sides: what it replies, and what it recorded about the
 * request. Tests built on the fixture class talk to a running server through an HTTP client, and
 * work out the expected signature by hand instead of asking the server's own signing function. The
 * tests of failing pages and of recording call answer() on a server that was never started, so no
 * socket is involved. The tests of starting and stopping go below the client to plain sockets and
 * to Linux's /proc, where ports, listening queues and connections held open can be seen.
 */
#include "LocalServerTest.h"
#include "UploadRoutes.h"

#include "kit/base/Digest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dev_server_test {

namespace {

// Every signature over API pairs is prefix + values + suffix with these two strings. The key order
// test spells them out again as text, so a change here has to be made there too.
const devserver::SigningKeys Keys{"pre1", "suf2"};

// Starts a server with the known keys before each test. A test sets its replies first, sends its
// request next and looks at lastRequest() last, since each further request takes that place.
class DevServerTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override {
        // Just the keys are set; whatever else the server can be told keeps the default of
        // Options.
        devserver::Options options;
        options.keys = Keys;
        startServer(options);
    }

    // Signs as the app does: the values of the pairs in key order (hand-sorted by the caller).
    static httplib::Headers signedHeaders(const std::string& orderedValues, const std::string& timestamp,
                                          const std::string& userSign = "") {
        // The timestamp and the user sign are not added here: the caller puts them into
        // orderedValues at their sorted place. For page 2 at timestamp 1 that is "21". Leaving one
        // of them out makes a sign the server refuses, which the upload tests use on purpose.
        std::string sign = kit::sha1Hex(Keys.prefix + orderedValues + Keys.suffix);
        return {{"timestamp", timestamp}, {"usersign", userSign}, {"sign", sign}};
    }
};

// The sign covers the decoded values, not the text of the path: 40, 1, "a/b 鞋", the timestamp and
// the user sign run together without separators. A sign made over "a_ab%20%E9%9E%8B" would not
// match.
TEST_F(DevServerTest, SignedGetIsAnsweredFromFixturesAndItsPairsAreRecorded) {
    // Sorted keys: limit, page, q, timestamp, user_sign; "_a" stands for "/" inside a value.
    auto result = m_client->Get("/index.php/Mobile/Goods/getTagGoodsList_v1/page/1/limit/40/q/a_ab%20%E9%9E%8B",
                                signedHeaders("401a/b 鞋1797037200u-sign", "1797037200", "u-sign"));
    ASSERT_TRUE(result);
    nlohmann::json reply = json(result);
    EXPECT_EQ(reply["errno"], 0);
    ASSERT_TRUE(reply["data"].is_array());
    // The picture's address has to start with the address of the server that is running, so that a
    // client can fetch it from there whatever its port is.
    EXPECT_EQ(reply["data"][0]["goods_image"], m_server->baseUrl() + "/static/goods/1.png");

    auto received = m_server->lastRequest();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->method, "GET");
    EXPECT_EQ(received->controller, "Goods");
    EXPECT_EQ(received->action, "getTagGoodsList_v1");
    EXPECT_TRUE(received->signatureValid);
    // The timestamp and the user sign count for the signature but travel as headers, so they are
    // not among the recorded pairs.
    devserver::Pairs expected{{"page", "1"}, {"limit", "40"}, {"q", "a/b 鞋"}};
    EXPECT_EQ(received->pairs, expected);
    // Sent as "usersign" and asked for in capitals: looking up a header must ignore case.
    EXPECT_EQ(received->header("USERSIGN"), "u-sign");
}

TEST_F(DevServerTest, WrongOrMissingSignatureGetsAnEnvelopeError) {
    httplib::Headers wrong = signedHeaders("40", "1797037200");
    wrong.find("timestamp")->second = "1797037201";
    // The empty set of headers stands for a client that signs nothing; it gets the same envelope
    // as a sign that does not match.
    for (const httplib::Headers& headers : {wrong, httplib::Headers{}}) {
        nlohmann::json reply = json(m_client->Get("/index.php/Mobile/Goods/getTagGoodsList_v1/limit/40", headers));
        EXPECT_NE(reply["errno"], 0);
        EXPECT_EQ(reply["errmsg"], "签名错误");
        EXPECT_TRUE(reply["data"].is_null());
        // A refused request is recorded and counted like any other, marked as not validly signed.
        EXPECT_FALSE(m_server->lastRequest()->signatureValid);
    }
    EXPECT_EQ(m_server->requestCount(), 2u);
}

// The path splits into a with an empty value, b with 2, and c with no value after it. The empty
// value adds nothing to the signed text, which is "2" + "1797037200", yet a stays among the
// recorded pairs, while c is dropped.
TEST_F(DevServerTest, EmptyValuesAreNotSignedAndATrailingKeyIsNoPair) {
    auto result =
        m_client->Get("/index.php/Mobile/Basis/getConfig/a//b/2/c", signedHeaders("21797037200", "1797037200"));
    EXPECT_EQ(json(result)["errno"], 0);
    devserver::Pairs expected{{"a", ""}, {"b", "2"}};
    EXPECT_EQ(m_server->lastRequest()->pairs, expected);
}

TEST_F(DevServerTest, PostIsSignedOverItsFormBody) {
    m_server->setApiReply("User/nativeLogin", devserver::envelope(0, "", R"({"uid":"7"})"));
    // Sorted keys: email, password, timestamp.
    auto result =
        m_client->Post("/index.php/Mobile/User/nativeLogin", signedHeaders("a@b.cnp/w+d&=1797037200", "1797037200"),
                       "email=a%40b.cn&password=p%2Fw%2Bd%26%3D", "application/x-www-form-urlencoded");
    nlohmann::json reply = json(result);
    EXPECT_EQ(reply["errno"], 0);
    EXPECT_EQ(reply["data"]["uid"], "7");
    EXPECT_EQ(m_server->lastRequest()->pair("password"), "p/w+d&=");
}

// Runs of digits compare as numbers: k9 comes before k10, although plain text order would put "1"
// before "9". Each pair is tried both ways round, because sorting needs a strict order in which
// just one of the two holds.
TEST(DevServerSignature, KeysSortNumericAwareAndCaseSensitive) {
    const std::pair<const char*, const char*> ordered[] = {
        {"k9", "k10"},
        {"b2", "b10"},
        {"a", "b"},
        {"A", "a"},
        {"a", "a1"},
        {"limit", "page"},
        {"page", "timestamp"},
        {"timestamp", "user_sign"},
        {"x2y9", "x2y10"},
        {"k09", "k10"},
    };
    for (const auto& [first, second] : ordered) {
        EXPECT_TRUE(devserver::keyLess(first, second)) << first << " < " << second;
        EXPECT_FALSE(devserver::keyLess(second, first)) << second << " < " << first;
    }
    // The pairs are handed over in the wrong order, so the sign matches only if signatureOf sorts
    // them itself: the signed text is "pre1910suf2".
    std::string expected = kit::sha1Hex("pre1" + std::string("9") + "10" + "suf2");
    EXPECT_EQ(devserver::signatureOf({{"k10", "10"}, {"k9", "9"}}, Keys), expected);
}

// Three sources can answer one request, the most exact first: a reply set for the full path with
// its pairs, then one set for the route whatever its pairs, then the fixture file. Page 2 meets
// the first, page 3 the second.
TEST_F(DevServerTest, ReplySetForAPathWinsOverTheRouteAndTheFixture) {
    m_server->setReply("/index.php/Mobile/Goods/getTagGoodsList_v1/page/2", devserver::envelope(0, "", R"("exact")"));
    m_server->setApiReply("Goods/getTagGoodsList_v1", devserver::envelope(0, "", R"("route")"));
    EXPECT_EQ(
        json(m_client->Get("/index.php/Mobile/Goods/getTagGoodsList_v1/page/2", signedHeaders("21", "1")))["data"],
        "exact");
    EXPECT_EQ(
        json(m_client->Get("/index.php/Mobile/Goods/getTagGoodsList_v1/page/3", signedHeaders("31", "1")))["data"],
        "route");
    // Clearing drops the replies of both kinds, so page 3 gets the fixture's list again.
    m_server->clearReplies();
    EXPECT_TRUE(
        json(m_client->Get("/index.php/Mobile/Goods/getTagGoodsList_v1/page/3", signedHeaders("31", "1")))["data"]
            .is_array());

    // A set reply need not be an envelope: its status and body reach the client unchanged, which
    // lets a test play a broken server. The path has no pairs, so the timestamp alone is signed.
    devserver::Reply page;
    page.status = 500;
    page.contentType = "text/html";
    page.body = "<html>服务器错误</html>";
    m_server->setReply("/index.php/Mobile/Goods/getTagGoodsList_v1", page);
    auto result = m_client->Get("/index.php/Mobile/Goods/getTagGoodsList_v1", signedHeaders("1", "1"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body, "<html>服务器错误</html>");
}

// A test fails a page of a list, as GET path or POST form, each time it is asked: the pages before
// and after it, the same page of another list and of the list's other stage answer as ever.
TEST(DevServerFailingPages, AFailedPageFailsItsListAloneAndThePagesAroundItAnswer) {
    constexpr const char* Search = "Goods/getSearchKeywordsGoodsList_v2";
    constexpr const char* Tags = "Goods/getTagGoodsList_v1";
    devserver::Options options;
    options.fixtures = DEVSERVER_FIXTURES;
    options.verifySignatures = false;
    // Each entry gives a route, the pairs that tell the list, and the page that fails. The
    // requests below also carry limit or is_yugao, which the entries do not name, and that does
    // not keep an entry from matching. Without a How the page answers 500; with CutOff it answers
    // 200 and a body that is no page.
    options.failingPages = {{Search, {{"keyword_name", "毛衣"}, {"status", "1"}}, 2},
                            {Tags, {{"tag_id", "903"}, {"is_recommend", "2"}}, 1, devserver::FailingPage::How::CutOff}};
    devserver::DevServer server(options);
    // Asks the server object directly, without a port. The same pairs go into the body of a form
    // or onto the end of the path, so the caller has to write them in the matching style.
    auto ask = [&](const std::string& route, const std::string& pairs, bool posted = false) {
        std::string path = "/index.php/Mobile/" + route;
        return posted ? server.answer("POST", path, {{"Content-Type", "application/x-www-form-urlencoded"}}, pairs)
                      : server.answer("GET", path + "/" + pairs, {});
    };
    // Parsing without exceptions gives a discarded value for a broken body, and that is no object.
    // The check for an object has to stand before body["data"], which would throw on anything
    // else.
    auto answersItsPage = [](const devserver::Reply& reply) {
        nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
        return reply.status == 200 && body.is_object() && body["data"].is_array();
    };
    std::string sweaters = kit::percentEncode("毛衣");
    for (bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "a form" : "a path");
        std::string asked = posted ? "keyword_name=" + sweaters + "&status=1&limit=40&page="
                                   : "keyword_name/" + sweaters + "/status/1/limit/40/page/";
        EXPECT_TRUE(answersItsPage(ask(Search, asked + "1", posted)));
        for (int again = 0; again < 2; ++again) {
            devserver::Reply failed = ask(Search, asked + "2", posted);
            EXPECT_EQ(failed.status, 500);
            EXPECT_FALSE(answersItsPage(failed));
        }
        EXPECT_TRUE(answersItsPage(ask(Search, asked + "3", posted)));
    }
    EXPECT_TRUE(answersItsPage(ask(Search, "keyword_name=" + sweaters + "&status=2&page=2", true)));
    EXPECT_TRUE(answersItsPage(ask(Search, "keyword_name=" + kit::percentEncode("围巾") + "&status=1&page=2", true)));

    devserver::Reply cut = ask(Tags, "tag_id=903&is_yugao=0&status=1&is_recommend=2", true);
    EXPECT_EQ(cut.status, 200) << "a page without a number is the first";
    EXPECT_FALSE(answersItsPage(cut)) << cut.body;
    // One differing pair, or another page number, is enough for the answer to come as usual.
    EXPECT_TRUE(answersItsPage(ask(Tags, "tag_id=903&is_yugao=0&status=1&is_recommend=1", true)));
    EXPECT_TRUE(answersItsPage(ask(Tags, "tag_id=903&is_yugao=0&status=1&is_recommend=2&page=2", true)));
}

TEST_F(DevServerTest, HeldReplyWaitsUntilReleased) {
    devserver::Reply held;
    held.body = devserver::envelope(0, "");
    held.hold = true;
    m_server->setReply("/GoodsCount/interface.php", held);
    // The request has to run on a thread of its own, since Post returns only with the reply and
    // the reply is held. A future from std::async waits for its task when it is destroyed, so the
    // reply must be released before the test ends.
    auto pending = std::async(std::launch::async,
                              [this] { return m_client->Post("/GoodsCount/interface.php", "type=pv", "text/plain"); });
    // Once the server has the request, it is held: no reply has gone out.
    for (int turn = 0; m_server->requestCount() == 0 && turn < 10000; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(m_server->requestCount(), 1u);
    // A wait of zero seconds only looks: timeout means that the client is still waiting.
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    m_server->releaseHeldReplies();
    auto result = pending.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(json(result)["errno"], 0);
}

TEST_F(DevServerTest, StatisticsUploadsAreCheckedByTheirSignature) {
    // Upper-case MD5 over the fields' values in name order: channel, imei, (p,) s, type, v.
    const devserver::SigningKeys stat{"Pv7", "c2Ld"};
    std::string install = "type=install&s=vemt_iphone&imei=ID-1&v=366&channel=AppStore";
    // The values in name order are AppStore, ID-1, ios, install and 366. The body sends
    // vemt_iphone as s while the signed text has ios in its place, and the server must accept
    // that.
    std::string installSign = kit::md5HexUpper(stat.prefix + "AppStoreID-1iosinstall366" + stat.suffix);
    // Base64 can contain "+", "/" and "=", so the body carries it form-encoded, while the sign
    // covers it plain. In name order p stands between imei and s.
    std::string pages = kit::base64Encode(R"([{"E00":{"c":2,"pos":[]}}])");
    std::string pv = "type=pv&s=ios&imei=ID-1&v=366&channel=AppStore&p=" + kit::formEncode(pages);
    std::string pvSign = kit::md5HexUpper(stat.prefix + "AppStoreID-1" + pages + "iospv366" + stat.suffix);
    // A wrong sign and bad content get different codes: the last case is signed correctly over p=x
    // and is refused with 1, not 1001.
    struct Case {
        const char* path;
        std::string body;
        std::string sign;
        int errnoValue;
    } cases[] = {
        {"/install.php", install, installSign, 0},
        {"/install.php", install, "0123", 1001},
        {"/pv.php", pv, pvSign, 0},
        {"/pv.php", pv, installSign, 1001},
        {"/pv.php", "type=pv&s=ios&imei=ID-1&v=366&channel=AppStore&p=x",
         kit::md5HexUpper(stat.prefix + "AppStoreID-1xiospv366" + stat.suffix), 1},
    };
    for (const Case& c : cases) {
        auto result = m_client->Post(c.path, {{"sign", c.sign}}, c.body, "application/x-www-form-urlencoded");
        EXPECT_EQ(json(result)["errno"], c.errnoValue) << c.path << " " << c.body;
    }
    auto other = m_client->Post("/GoodsCount/interface.php", "type=click", "application/x-www-form-urlencoded");
    EXPECT_EQ(json(other)["errno"], 0) << "click statistics answer unsigned";
}

// The picture is not part of the signed text, which holds just the timestamp and the user sign.
// The sign therefore says who uploads and when, and the picture is judged by itself.
TEST_F(DevServerTest, SignedUploadIsKeptAndServedBackAndAnswersJsonAsHtml) {
    // The two bytes that begin a JPEG and four letters make the six. The escape ends after d8
    // because "j" is no hex digit; a letter from a to f there would be read into it.
    const std::string jpeg("\xff\xd8jpeg", 6);
    httplib::MultipartFormDataItems items{{"avatar", jpeg, "tmp.jpg", "image/jpeg"}};
    auto result = m_client->Post("/upload.php", signedHeaders("1797037200u-sign", "1797037200", "u-sign"), items);
    ASSERT_TRUE(result);
    // rfind with position 0 asks whether the text starts with this, so a charset after the type
    // does no harm.
    EXPECT_EQ(result->get_header_value("Content-Type").rfind("text/html", 0), 0u);
    nlohmann::json reply = json(result);
    ASSERT_EQ(reply["errno"], 0);
    auto received = m_server->lastRequest();
    EXPECT_TRUE(received->signatureValid);
    ASSERT_EQ(received->files.size(), 1u);
    EXPECT_EQ(received->files[0].field, "avatar");
    EXPECT_EQ(received->files[0].filename, "tmp.jpg");
    EXPECT_EQ(received->files[0].contentType, "image/jpeg");
    EXPECT_EQ(received->files[0].content, jpeg);

    std::string url = reply["data"]["url"];
    // This has to stop the test when it fails: the next step cuts the base address off the front
    // to get the path.
    ASSERT_EQ(url.rfind(m_server->baseUrl() + "/static/uploads/", 0), 0u) << url;
    auto served = m_client->Get(url.substr(m_server->baseUrl().size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(served->body, jpeg);

    // A second picture gets an address of its own; a wrong sign or no picture is refused.
    auto second = json(m_client->Post("/upload.php", signedHeaders("1797037201u-sign", "1797037201", "u-sign"), items));
    EXPECT_NE(second["data"]["url"], url);
    // The user sign is sent as a header but left out of the signed text, so the sign does not
    // match.
    EXPECT_EQ(json(m_client->Post("/upload.php", signedHeaders("1797037200", "1797037200", "u-sign"), items))["errno"],
              1001);
    // From here on the signs are right, with no user sign to cover, so the refusals are about the
    // content: a text file, then no file at all.
    httplib::MultipartFormDataItems text{{"avatar", "hello", "a.txt", "text/plain"}};
    EXPECT_NE(json(m_client->Post("/upload.php", signedHeaders("1797037200", "1797037200"), text))["errno"], 0);
    EXPECT_NE(json(m_client->Post("/upload.php", signedHeaders("1797037200", "1797037200"), "", "text/plain"))["errno"],
              0);
}

// This route is stricter than the other upload: exactly one part, with the field "file", the name
// "tmp.jpg", the type image/jpeg and the bytes of a JPEG. The picture is then found by a number
// instead of an address.
TEST_F(DevServerTest, SellerPictureUploadTakesOneJpegPartAndAnswersItsImageId) {
    const std::string route = "/index.php/Mobile/FxWeb/uploadWxImages";
    const std::string jpeg("\xff\xd8jpeg", 6);
    httplib::Headers headers = signedHeaders("1797037200u-sign", "1797037200", "u-sign");
    auto result =
        m_client->Post(route, headers, httplib::MultipartFormDataItems{{"file", jpeg, "tmp.jpg", "image/jpeg"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->get_header_value("Content-Type").rfind("text/html", 0), 0u);
    nlohmann::json reply = json(result);
    ASSERT_EQ(reply["errno"], 0);
    // The id has to be a JSON number; the conversion throws on a string.
    int64_t imgId = reply["data"]["img_id"];
    EXPECT_GT(imgId, 0);
    auto served = m_client->Get(devserver::sellerPicturePath(imgId));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, jpeg);

    // Each case departs from the accepted upload in one thing only, so a case that gets through
    // points to the check that let it.
    struct Case {
        const char* what;
        httplib::MultipartFormDataItems parts;
    } refused[] = {
        {"other field", {{"avatar", jpeg, "tmp.jpg", "image/jpeg"}}},
        {"other file name", {{"file", jpeg, "a.png", "image/jpeg"}}},
        {"other type", {{"file", jpeg, "tmp.jpg", "image/png"}}},
        {"not a JPEG", {{"file", "hello", "tmp.jpg", "image/jpeg"}}},
        {"two parts", {{"file", jpeg, "tmp.jpg", "image/jpeg"}, {"img2", jpeg, "tmp.jpg", "image/jpeg"}}},
    };
    for (const Case& c : refused) {
        auto refusedReply = m_client->Post(route, headers, c.parts);
        ASSERT_TRUE(refusedReply) << c.what;
        nlohmann::json answer = json(refusedReply);
        // Looking up "errno" throws if the answer is no object, such as an HTML error page.
        // Stopping here shows the status and the body instead.
        ASSERT_TRUE(answer.is_object()) << c.what << ": " << refusedReply->status << " " << refusedReply->body;
        EXPECT_NE(answer["errno"], 0) << c.what;
    }
    EXPECT_NE(json(m_client->Post(route, headers, "", "text/plain"))["errno"], 0) << "no part";
    auto second =
        json(m_client->Post(route, headers, httplib::MultipartFormDataItems{{"file", jpeg, "tmp.jpg", "image/jpeg"}}));
    EXPECT_NE(second["data"]["img_id"], imgId);
    httplib::Headers unsigned_ = signedHeaders("1797037200", "1797037200", "u-sign");
    EXPECT_EQ(json(m_client->Post(route, unsigned_,
                                  httplib::MultipartFormDataItems{{"file", jpeg, "tmp.jpg", "image/jpeg"}}))["errno"],
              1001);
}

// The type must fit the file's ending, and the first bytes show that the file itself was sent. The
// paths after them are a missing picture, two ways out of the served folder, one of them with
// encoded dots, and a script that is no fixture to serve.
TEST_F(DevServerTest, ServesItsOwnPicturesAndNothingOutsideTheFixtures) {
    const struct {
        const char* path;
        const char* type;
        std::string starts;
    } pictures[] = {
        {"/static/goods/1.png", "image/png", "\x89PNG"},
        {"/static/goods/turned-6.jpg", "image/jpeg", "\xff\xd8"},
        {"/static/goods/animated.gif", "image/gif", "GIF89a"},
    };
    for (const auto& expected : pictures) {
        auto picture = m_client->Get(expected.path);
        ASSERT_TRUE(picture) << expected.path;
        EXPECT_EQ(picture->status, 200) << expected.path;
        EXPECT_EQ(picture->get_header_value("Content-Type"), expected.type) << expected.path;
        EXPECT_EQ(picture->body.substr(0, expected.starts.size()), expected.starts) << expected.path;
        EXPECT_FALSE(picture->get_header_value("Cache-Control").empty()) << expected.path;
    }

    for (const char* path :
         {"/static/goods/missing.png", "/static/../README.md", "/make_pictures.py", "/%2E%2E/%2E%2E/CMakeLists.txt"}) {
        auto result = m_client->Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
    }
    // Nor does an API route whose decoded names climb out of the fixtures: it answers with nothing.
    auto climbing = m_client->Get("/index.php/Mobile/%2E%2E/api%2FGoods%2FgetTagGoodsList_v1",
                                  signedHeaders("1797037200", "1797037200"));
    ASSERT_TRUE(climbing);
    // The names decode to ".." and "api/Goods/getTagGoodsList_v1", which joined as they are could
    // lead back to a real fixture. The sign is valid, so the empty list shows that the names were
    // refused and the file was not read.
    EXPECT_EQ(json(climbing)["data"], nlohmann::json::array());
}

// A path of its own for each request tells which requests were kept. The reply does not matter, so
// the picture need not exist.
std::string numberedPath(size_t number) {
    return "/static/goods/" + std::to_string(number) + ".png";
}

// However many requests a server answers, it keeps the latest ones up to its bound (the programs
// keep none) and counts every one.
TEST(DevServerRecording, KeepsTheLatestRequestsUpToItsBoundAndCountsThemAll) {
    // Has to be larger than the largest bound below, or fewer requests than the bound would be
    // kept and the size check would fail.
    const size_t answered = 20000;
    for (size_t bound : {size_t(0), size_t(100), devserver::Options::DefaultRequestsKept}) {
        SCOPED_TRACE(bound);
        devserver::Options options;
        options.requestsKept = bound;
        devserver::DevServer server(options);
        for (size_t number = 0; number < answered; ++number) {
            server.answer("GET", numberedPath(number), {});
        }
        std::vector<devserver::ReceivedRequest> kept = server.requests();
        ASSERT_EQ(kept.size(), bound);
        EXPECT_EQ(server.requestCount(), answered);
        if (bound == 0) {
            EXPECT_FALSE(server.lastRequest());
            continue;
        }
        // With a bound of 100, the requests 19900 to 19999 remain, the oldest in front.
        EXPECT_EQ(kept.front().path, numberedPath(answered - bound));
        EXPECT_EQ(kept.back().path, numberedPath(answered - 1));
        EXPECT_EQ(server.lastRequest()->path, numberedPath(answered - 1));
    }
}

// A test asks a running server for the requests it needs: a larger bound keeps more from then on, a
// smaller one lets the older go at once, and clearing forgets them and their count.
TEST(DevServerRecording, ATestAsksForAsManyRequestsAsItNeeds) {
    // Request 0 is counted but not kept, as the bound is still 0. Of requests 1 to 4, a bound of 3
    // leaves 2, 3 and 4, and a bound of 1 then leaves 4. The count stays at 5 until it is cleared.
    devserver::Options options;
    options.requestsKept = 0;
    devserver::DevServer server(options);
    server.answer("GET", numberedPath(0), {});
    server.keepRequests(3);
    for (size_t number = 1; number <= 4; ++number) {
        server.answer("GET", numberedPath(number), {});
    }
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests().front().path, numberedPath(2));

    server.keepRequests(1);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().path, numberedPath(4));
    EXPECT_EQ(server.requestCount(), 5u);

    server.clearRequests();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

// Default options leave the choice of port to the system, so test programs can run side by side.
// Stopping one server must not touch the other.
TEST(DevServerStart, TwoServersGetDifferentFreePortsAndStopCleanly) {
    devserver::DevServer first({});
    devserver::DevServer second({});
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    EXPECT_NE(first.port(), second.port());
    first.stop();
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
}

// The loopback address at the port.
sockaddr_in loopbackAt(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Socket addresses take port and address in network byte order. Port 0 lets bind pick a free
    // port.
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Whether another program could bind the loopback port now, as a server given that port would.
bool anotherProgramCouldBind(int port) {
    // The probe does not set SO_REUSEPORT, so its bind fails while any other socket holds the
    // port, even one that is willing to share. Closing it gives the port back at once.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAt(port);
    bool bound = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return bound;
}

TEST(DevServerStart, AStoppedServerRefusesConnectionsButKeepsItsPortUntilItGoes) {
    // Kept outside the block, because the last check needs the number after the server is
    // destroyed. Stopping ends the listening but not the hold on the port, so clients are refused
    // and nobody else can move in; the destructor lets the port go.
    int port = 0;
    {
        devserver::DevServer server({});
        ASSERT_TRUE(server.start());
        port = server.port();
        server.stop();
        EXPECT_FALSE(anotherProgramCouldBind(port));
        httplib::Client client("127.0.0.1", port);
        auto refused = client.Get("/");
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.error(), httplib::Error::Connection);
    }
    EXPECT_TRUE(anotherProgramCouldBind(port));
}

TEST(DevServerStart, AServerStartedAgainServesOnItsPort) {
    devserver::DevServer server({});
    ASSERT_TRUE(server.start());
    int port = server.port();
    server.stop();
    ASSERT_TRUE(server.start());
    // The same port as before, so an address handed out before the stop still works.
    EXPECT_EQ(server.port(), port);
    httplib::Client client("127.0.0.1", port);
    EXPECT_TRUE(client.Get("/"));
}

// The most connections the system lets wait on a listening socket.
int systemListenLimit() {
    // If the file cannot be opened, the value stays at SOMAXCONN. Linux caps the queue asked for
    // in listen at the file's number, so a program asking for SOMAXCONN gets the smaller: 128 if
    // the file says 128, and SOMAXCONN if the file says more.
    int limit = SOMAXCONN;
    std::ifstream("/proc/sys/net/core/somaxconn") >> limit;
    return std::min(limit, SOMAXCONN);
}

// How many connections may wait to be taken on this program's socket listening on the loopback
// port, as the system reports it (the information of a listening TCP socket gives its queue).
std::optional<int> listenQueueOf(int port) {
    // The entries are named after this program's open descriptors. Those that are no sockets, such
    // as the one reading this folder, fail the first getsockopt and are passed over.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int socket = std::stoi(entry.path().filename().string());
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_in address{};
        socklen_t addressSize = sizeof address;
        // Asking for a listening socket matters: SharedPort can hold the same port with a socket
        // that does not listen and has no queue.
        bool ours = getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening &&
                    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &addressSize) == 0 &&
                    address.sin_family == AF_INET && ntohs(address.sin_port) == port;
        tcp_info information{};
        // The call above overwrote size with the length of an int; without the reset just the
        // first few bytes of the information would be filled in.
        size = sizeof information;
        if (ours && getsockopt(socket, IPPROTO_TCP, TCP_INFO, &information, &size) == 0) {
            // For a listening socket Linux reports the queue's bound in this field, and in
            // tcpi_unacked how many connections wait right now.
            return int(information.tcpi_sacked);
        }
    }
    // No value never equals a number, so a server that is not listening fails the comparison.
    return std::nullopt;
}

// A free loopback port, bound as the server binds (shared) by a socket that does not listen, so that
// no other program is given it before the server binds it too.
class SharedPort {
public:
    // SO_REUSEPORT has to be set before bind, and by both sockets, for the server to share the
    // port. getsockname then reads the port the system chose. If any step fails, the port stays 0,
    // which the caller has to check.
    SharedPort() : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        int yes = 1;
        sockaddr_in address = loopbackAt(0);
        socklen_t size = sizeof address;
        if (setsockopt(m_socket, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes) == 0 &&
            bind(m_socket, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~SharedPort() { close(m_socket); }
    // A copy would close the same descriptor a second time.
    SharedPort(const SharedPort&) = delete;
    SharedPort& operator=(const SharedPort&) = delete;

    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};

// The app opens six picture downloads beside its requests at once, the walk more: each waits in the
// listening socket's queue until the server takes it, and none is dropped for a full queue (to be
// tried again only a second later), whichever way the server came to its port.
TEST(DevServerStart, ItListensWithRoomForEveryConnectionOpenedAtOnce) {
    // The server gets its listening socket in three ways: on a port the system picks, again on the
    // port it kept through a stop, and on a port it was told. Each must ask for the full queue.
    const int limit = systemListenLimit();
    devserver::DevServer anyPort({});
    ASSERT_TRUE(anyPort.start());
    EXPECT_EQ(listenQueueOf(anyPort.port()), limit) << "on any free port";
    anyPort.stop();
    ASSERT_TRUE(anyPort.start());
    EXPECT_EQ(listenQueueOf(anyPort.port()), limit) << "on the port it held while stopped";

    // Has to outlive the start of the server below, as it keeps the port reserved until then.
    SharedPort free;
    ASSERT_GT(free.port(), 0);
    devserver::Options options;
    options.port = free.port();
    devserver::DevServer fixedPort(options);
    ASSERT_TRUE(fixedPort.start());
    EXPECT_EQ(listenQueueOf(free.port()), limit) << "on the port it was given";
}

// A connection to the server on the loopback port; -1 when none could be made.
int connectTo(int port) {
    int connection = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAt(port);
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

// Sends a request for the server's start page on the connection and answers what came back until the
// server ended the connection or the reply's end.
std::string askOn(int connection, bool keepingTheConnection) {
    std::string request = std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: ") +
                          (keepingTheConnection ? "keep-alive" : "close") + "\r\n\r\n";
    // MSG_NOSIGNAL turns a connection the server has already ended into an error; otherwise
    // SIGPIPE would end the whole test program. The empty answer then fails the caller's check.
    if (send(connection, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        return "";
    }
    std::string reply;
    char piece[4096];
    for (ssize_t got; (got = recv(connection, piece, sizeof piece, 0)) > 0;) {
        reply.append(piece, size_t(got));
        size_t head = reply.find("\r\n\r\n");
        size_t length = reply.find("Content-Length: ");
        // A kept connection does not end after the reply, so another recv would block. The reply
        // is complete at the head, its four closing bytes and the announced length: a head ending
        // at 100 with a length of 20 makes 124 bytes. The 16 is the length of "Content-Length: ".
        // Waiting for the head's end first makes sure that the number has arrived in full.
        if (keepingTheConnection && head != std::string::npos && length != std::string::npos &&
            reply.size() >= head + 4 + std::stoul(reply.substr(length + 16))) {
            break;
        }
    }
    return reply;
}

// A client starved between opening its connection and sending its request (a machine crowded with
// busy programs) has it answered however late it comes, and more clients holding connections open
// than the server has threads for hold up no other's request; a stop ends at once each connection
// that waits for its next request, as a server going down does.
TEST(DevServerStart, ALateRequestAndConnectionsHeldOpenAreServedAndAStopEndsThem) {
    devserver::DevServer server({});
    ASSERT_TRUE(server.start());

    int late = connectTo(server.port());
    ASSERT_GE(late, 0);
    // The client's thread starved for two seconds.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(askOn(late, false).rfind("HTTP/1.1 ", 0), 0u) << "answered, however late";
    close(late);

    std::vector<int> heldOpen;
    for (int connection = 0; connection < 16; ++connection) {
        heldOpen.push_back(connectTo(server.port()));
        ASSERT_GE(heldOpen.back(), 0);
    }
    // One connection has had a reply and waits for its next request; the other fifteen have sent
    // nothing. The stop has to end both kinds.
    ASSERT_EQ(askOn(heldOpen[0], true).rfind("HTTP/1.1 ", 0), 0u);
    httplib::Client another(server.baseUrl());
    // Less than a connection waits for its next request.
    another.set_read_timeout(20);
    auto answered = another.Get("/");
    EXPECT_TRUE(answered) << "held up by connections held open";

    server.stop();
    for (int connection : heldOpen) {
        char byte = 0;
        // 0 means that the server closed the connection in order; a reset would give -1, and a
        // connection left open would block here. The first connection's reply was read to its end,
        // so no leftover byte can turn up instead.
        EXPECT_EQ(recv(connection, &byte, 1, 0), 0) << "ended by the stop";
        close(connection);
    }
}

// goods_id is sent in the path and again in the form, but it is signed once: "900001", the
// timestamp, then the user sign.
TEST_F(DevServerTest, WatchingGoodsNeedsALoggedInUsersSign) {
    auto watch = [this](const std::string& action, const std::string& userSign) {
        // Signed pairs: goods_id, timestamp, user_sign.
        auto result = m_client->Post("/index.php/Mobile/Goods/" + action + "/goods_id/900001",
                                     signedHeaders("9000011797037200" + userSign, "1797037200", userSign),
                                     "goods_id=900001", "application/x-www-form-urlencoded");
        return json(result);
    };
    nlohmann::json refused = watch("addCollection", "");
    EXPECT_NE(refused["errno"], 0);
    EXPECT_EQ(refused["errmsg"], "请先登录");

    EXPECT_EQ(watch("addCollection", "u-sign")["errno"], 0);
    EXPECT_EQ(watch("removeCollection", "u-sign")["errno"], 0);
    EXPECT_NE(watch("removeCollection", "")["errno"], 0);
    // The last request had an empty user sign, which adds nothing to the signed text, and its
    // signature was valid. It was refused for the missing login, not for its sign.
    ASSERT_TRUE(m_server->lastRequest());
    EXPECT_TRUE(m_server->lastRequest()->signatureValid);
}

} // namespace

} // namespace dev_server_test
