/*
 * Exercises MMHTTPRequest against a local server over real sockets, from building the URL and
 * signature to the single callback its owner hears. A test builds a request with one of the
 * factories, usually for m_owner, and roundTrip() starts it, turns the loop until that owner was
 * called and returns what the server received. Where the order of events matters, the server holds
 * its reply while the test cancels the request or moves the app's clock. The stored user and the
 * clock feed the headers and the signature, so tests set them before a request starts.
 */
#include "MMHTTPRequest.h"
#include "AppConfig.h"
#include "MMReplyEnvelope.h"
#include "ReplyJson.h"

#include "AppApiServer.h"
#include "DevServer.h"
#include "TestApp.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/net/UrlCache.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mmhttp_request_test {

namespace {

// Records what a request's owner hears.
class Owner : public MMHTTPRequestDelegate {
public:
    // Copies everything during the callback, because the request drops its sent request and its
    // delegate once it has delivered.
    void requestDidFinishLoading(MMHTTPRequest& request) override {
        ++finished;
        if (const kit::HttpRequest* sent = request.requests()) {
            sentHeaders = sent->headers;
        }
        body = request.responseData();
        tag = request.tag();
    }
    // Leaves body and tag untouched, so after a failure they still hold their initial values.
    void requestDidFailWithError(MMHTTPRequest&, const kit::HttpError& error) override {
        ++failed;
        errorCode = error.code;
    }
    // Counts both outcomes, so a wait on it also ends when a request fails; a test then checks
    // which of the two it was.
    int calls() const { return finished + failed; }

    int finished = 0;
    int failed = 0;
    int errorCode = 0;
    // Starts at -1 to tell a tag that was delivered from no callback at all.
    int64_t tag = -1;
    std::string body;
    kit::HttpHeaders sentHeaders;
};

// Gives each test a new app, server and owner. A test that sends several requests through
// roundTrip() has to replace m_owner in between.
class MMHTTPRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = startAppApiServer();
        ASSERT_TRUE(m_server);
        m_owner = std::make_shared<Owner>();
    }

    // Only meaningful after SetUp, which points the API base at the server's port.
    std::string api(const std::string& path) const { return AppConfig::shared()->apiRoot() + path; }

    // Turns the loop (real sockets, manual clock) until the owner heard something.
    bool runUntilAnswered(const Owner& owner) {
        return m_app.context().loop().runUntil([&] { return owner.calls() > 0; }, 5);
    }
    // Looks at arrivals at the server, not at answers, so it also works while a reply is held
    // back.
    bool runUntilReceived(size_t count) {
        return m_app.context().loop().runUntil([&] { return m_server->requestCount() >= count; }, 5);
    }
    // Turns the loop until no request is on the wire and a turn finds nothing left to run, so that
    // replies that should not come have had their chance to show up.
    void drainLoop() {
        kit::RunLoop& loop = m_app.context().loop();
        auto client = kit::HttpClient::shared();
        // The order of the two conditions matters: a turn is tried only once no request is
        // running, and the wait goes on as long as such a turn still found work.
        ASSERT_TRUE(loop.runUntil([&] { return client->runningCount() == 0 && !loop.runOnce(); }, 5));
    }
    // Runs a request to its end and gives what the server received.
    devserver::ReceivedRequest roundTrip(const std::shared_ptr<MMHTTPRequest>& request) {
        request->startRequest();
        // Watches m_owner whatever owner the request was built with. If m_owner had already heard
        // something, this would return at once, before the new request was answered. It is an
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(runUntilAnswered(*m_owner));
        // If nothing arrived, an empty record is returned and the caller's checks on its fields
        // fail, with no access to a missing value.
        return m_server->lastRequest().value_or(devserver::ReceivedRequest{});
    }
    // The record is archived under "CurrentUser" and that archive is stored in the settings under
    // the same key. A second call replaces the user.
    void storeUser(const kit::Value& record) {
        kit::ArchiveWriter root;
        root.encodeValue("CurrentUser", record);
        m_app.context().settings().setData("CurrentUser", *kit::archivedDataWithTopLevel(root));
    }
    // Recomputes the signature independently of the request: SHA-1 over prefix, values and suffix.
    // The caller joins the values without separators, in the order of their keys.
    std::string signOf(const std::string& orderedValues) const {
        auto config = AppConfig::shared();
        return kit::sha1Hex(config->apiSignPrefix() + orderedValues + config->apiSignSuffix());
    }
    // Cuts off the fraction of a second, so it suits tests that leave the clock on a whole second;
    // the test that sets a fraction writes its timestamp out.
    std::string now() const { return std::to_string(static_cast<int64_t>(m_app.clock().now())); }

    // The server outlives the app, whose HTTP client closes its kept-alive connections first.
    std::unique_ptr<devserver::DevServer> m_server;
    testing_support::TestApp m_app;
    std::shared_ptr<Owner> m_owner;
};

// A GET appends the form to the base and adds a slash only where the base lacks one; a POST leaves
// the form out of the URL.
TEST_F(MMHTTPRequestTest, UrlTableOfTheFactories) {
    const std::string root = AppConfig::shared()->apiRoot();
    struct Case {
        bool post;
        std::string base;
        std::optional<std::string> form;
        std::string url;
    };
    // Text is percent-encoded per value, so "what?#x" becomes "what%3F%23x" and cannot start a
    // query or a fragment.
    const Case cases[] = {
        {false, root + "ScoreTask/getUserScoreNotesList", "limit/40/page/1/type/1",
         root + "ScoreTask/getUserScoreNotesList/limit/40/page/1/type/1"},
        {false, root + "Basis/getPredictionList/", "more/eq", root + "Basis/getPredictionList/more/eq"},
        {false, root + "Goods/getDislike/", std::nullopt, root + "Goods/getDislike/"},
        {false, root + "Goods/getSearchKeywordsGoodsList_v2/", "keyword/连衣裙 夏",
         root + "Goods/getSearchKeywordsGoodsList_v2/keyword/%E8%BF%9E%E8%A1%A3%E8%A3%99%20%E5%A4%8F"},
        {false, root + "Goods/search", "q/what?#x", root + "Goods/search/q/what%3F%23x"},
        {true, root + "User/nativeLogin", "email/a@b.cn/password/x", root + "User/nativeLogin"},
    };
    for (const Case& c : cases) {
        auto request = c.post ? MMHTTPRequest::postWithBaseURLString(c.base, c.form, m_owner)
                              : MMHTTPRequest::getWithBaseURLString(c.base, c.form, m_owner);
        EXPECT_EQ(request->url(), c.url);
        EXPECT_EQ(request->httpMethod(), c.post ? "POST" : "GET");
    }

    // Over the wire the server reads the same pairs back, the text value included.
    auto received = roundTrip(MMHTTPRequest::getWithBaseURLString(cases[3].base, cases[3].form, m_owner));
    EXPECT_EQ(received.pair("keyword"), "连衣裙 夏");
    EXPECT_TRUE(received.signatureValid);
    // A base ending in a slash joined to a path starting with one would show up here as a double
    // slash.
    EXPECT_EQ(received.target.find("//index.php"), std::string::npos);
}

TEST_F(MMHTTPRequestTest, PathFormValuesReachTheServerAsTheyWere) {
    // Values a URL layer could read as dot segments or escapes must neither move nor drop a pair.
    const MMHTTPRequest::Pairs cases[] = {
        {{"keyword", "."}, {"page", "2"}},    {{"keyword", ".."}, {"page", "2"}},
        {{"keyword", "%2e"}, {"page", "2"}},  {{"keyword", "%2E%2e"}, {"page", "2"}},
        {{"keyword", "./x"}, {"page", "2"}},  {{"keyword", "../../x"}, {"page", "."}},
        {{"keyword", "..."}, {"page", ".."}}, {{"keyword", "a b?#%"}, {"page", "2"}},
    };
    for (const auto& pairs : cases) {
        // A fresh owner per round, because roundTrip() stops waiting as soon as m_owner has heard
        // anything.
        m_owner = std::make_shared<Owner>();
        std::string form = MMHTTPRequest::pathForm(pairs);
        auto received = roundTrip(MMHTTPRequest::getWithBaseURLString(api("Goods/search"), form, m_owner));
        EXPECT_EQ(received.controller, "Goods") << form;
        EXPECT_EQ(received.action, "search") << form;
        // Compares order and number too: if "." were removed as a dot segment, "page" would slide
        // into its place as the value of "keyword".
        EXPECT_EQ(received.pairs, pairs) << form;
        EXPECT_TRUE(received.signatureValid) << form;
    }
}

TEST_F(MMHTTPRequestTest, SignatureDictionaryOfThePathForm) {
    struct Case {
        std::string form;
        std::map<std::string, std::string> signedPairs;
    };
    // A key without a value is not signed, whether it ends the form or has an empty segment after
    // it, and the pairs behind an empty value stay aligned. "_a" stands for a slash inside a
    // value, so "p_aq" is signed as "p/q". Of a repeated key the last value counts.
    const Case cases[] = {
        {"a/1/b", {{"a", "1"}}},   {"a//b/2", {{"b", "2"}}}, {"x/p_aq", {{"x", "p/q"}}},
        {"k/1/k/2", {{"k", "2"}}}, {"single", {}},           {"", {}},
    };
    for (const Case& c : cases) {
        auto request = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), c.form, m_owner);
        EXPECT_EQ(request->dictForm(), c.signedPairs) << c.form;
    }
    auto nilForm = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), std::nullopt, m_owner);
    EXPECT_TRUE(nilForm->dictForm().empty());
}

TEST_F(MMHTTPRequestTest, SignedRequestsPassTheServersCheck) {
    storeUser({{"uid", "8"}, {"user_sign", "US1"}});
    // Forms where client and server could disagree: an escaped slash, an empty value, a key
    // without a value, numbered keys and keys given out of order.
    const std::string forms[] = {"x/p_aq", "a//b/2", "a/1/b", "k10/ten/k9/nine", "page/1/limit/40"};
    for (const std::string& form : forms) {
        m_owner = std::make_shared<Owner>();
        auto received = roundTrip(MMHTTPRequest::getWithBaseURLString(api("Goods/list"), form, m_owner));
        EXPECT_TRUE(received.signatureValid) << form;
        EXPECT_EQ(nlohmann::json::parse(m_owner->body)["errno"], 0) << form;
    }
    // Belongs to the last form, "page/1/limit/40". Sorted by key, limit gives "40" and page gives
    // "1", followed by the timestamp and the user's sign.
    EXPECT_EQ(m_server->lastRequest()->header("sign"), signOf("401" + now() + "US1"));
}

TEST_F(MMHTTPRequestTest, SignatureOrdersKeysNumerically) {
    // Plain text order would put "k10" before "k9" and sign "BA"; digits are compared as numbers,
    // so 9 comes before 10.
    EXPECT_EQ(MMHTTPRequest::signFromDictForm({{"k10", "B"}, {"k9", "A"}}), signOf("AB"));
    EXPECT_EQ(MMHTTPRequest::signFromDictForm({{"user_sign", "4"}, {"timestamp", "3"}, {"page", "2"}, {"limit", "1"}}),
              signOf("1234"));
    // Beyond the numbers, capitals come before small letters, a prefix comes before the longer
    // key, and a later number decides when the earlier ones are equal, as in "x2y9" and "x2y10".
    const std::pair<const char*, const char*> ordered[] = {{"k9", "k10"}, {"b2", "b10"},  {"A", "a"},
                                                           {"a", "a1"},   {"k09", "k10"}, {"x2y9", "x2y10"}};
    for (const auto& [first, second] : ordered) {
        // Both directions are checked, since a comparison that says yes both ways is no valid
        // ordering.
        EXPECT_TRUE(MMHTTPRequest::signatureKeyLess(first, second)) << first;
        EXPECT_FALSE(MMHTTPRequest::signatureKeyLess(second, first)) << second;
    }
}

TEST_F(MMHTTPRequestTest, CommonHeadersWithoutTokenAndUser) {
    auto request = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", m_owner);
    auto received = roundTrip(request);
    EXPECT_EQ(received.header("appchannel"), "appstore");
    EXPECT_EQ(received.header("versionid"), "100");
    EXPECT_EQ(received.header("apptype"), "2");
    // With no token stored, the word "devicetoken" itself is sent as the value.
    EXPECT_EQ(received.header("devicetoken"), "devicetoken");
    EXPECT_EQ(received.header("timestamp"), now());
    // Nobody is logged in, so the signed text is just the page number and the timestamp; the empty
    // user sign adds nothing.
    EXPECT_EQ(received.header("sign"), signOf("1" + now()));
    EXPECT_TRUE(received.signatureValid);

    // Compares the whole set as the owner saw it, so an additional or missing header fails as
    // well.
    const kit::HttpHeaders expected{{"appchannel", "appstore"},     {"versionid", "100"}, {"apptype", "2"},
                                    {"devicetoken", "devicetoken"}, {"timestamp", now()}, {"usersign", ""},
                                    {"sign", signOf("1" + now())}};
    EXPECT_EQ(m_owner->sentHeaders, expected);
}

TEST_F(MMHTTPRequestTest, CommonHeadersWithTokenAndUser) {
    m_app.context().settings().setString("deviceToken", "0a1b2c3d");
    storeUser({{"uid", "8"}, {"user_sign", "sign+of/user="}});
    // The fraction shows that the timestamp is not simply cut off: 1797037200.6 goes out as
    // 1797037201, and the signature must use that same number.
    m_app.clock().set(1797037200.6);
    auto received = roundTrip(MMHTTPRequest::getWithBaseURLString(api("User/getUserInfo"), std::nullopt, m_owner));
    EXPECT_EQ(received.header("devicetoken"), "0a1b2c3d");
    EXPECT_EQ(received.header("timestamp"), "1797037201");
    // The sign travels in the header as stored, with no URL escaping of its plus, slash and equals
    // sign.
    EXPECT_EQ(received.header("usersign"), "sign+of/user=");
    EXPECT_EQ(received.header("sign"), signOf("1797037201sign+of/user="));
    EXPECT_TRUE(received.signatureValid);
}

// The shared cache is keyed by the address alone while the user travels in a header: a reply for
// a user is neither kept for nor served to anyone, also not to the same user later.
TEST_F(MMHTTPRequestTest, RepliesForAUserNeverGoThroughTheSharedCache) {
    devserver::Reply cacheable;
    cacheable.body = R"({"errno":0,"data":{"score":7}})";
    // The server allows ten minutes of caching, so a repeated request reaching it can only come
    // from the client passing over its cache.
    cacheable.headers = {{"Cache-Control", "max-age=600"}};
    m_server->setReply("/index.php/Mobile/Goods/cacheable", cacheable);
    auto ask = [&] {
        // Each question has its own owner, so the wait cannot end on an earlier answer.
        auto owner = std::make_shared<Owner>();
        MMHTTPRequest::getWithBaseURLString(api("Goods/cacheable"), std::nullopt, owner)->startRequest();
        EXPECT_TRUE(runUntilAnswered(*owner));
        EXPECT_EQ(owner->body, cacheable.body);
    };
    // Nobody logged in: the second answer comes from the cache.
    ask();
    ask();
    EXPECT_EQ(m_server->requestCount(), 1u);

    storeUser({{"uid", "8"}, {"user_sign", "US8"}});
    ask();
    ask();
    // One request from before plus both of the user's: neither was answered from the copy already
    // cached, nor was the second answered from the first.
    EXPECT_EQ(m_server->requestCount(), 3u);

    // Nor is a user's reply kept for the next one who asks without a user.
    kit::UrlCache::shared()->removeAllCachedResponses();
    ask();
    // A record without a user sign counts as nobody here. With the cache emptied before the user's
    // fourth request, a fifth one proves that the fourth reply was not kept.
    storeUser({{"uid", "0"}});
    ask();
    EXPECT_EQ(m_server->requestCount(), 5u);
}

TEST_F(MMHTTPRequestTest, PostSignsThePathFormAndSendsTheFormBody) {
    m_server->setApiReply("User/nativeLogin", devserver::envelope(0, "", R"({"uid":"8"})"));
    // The password holds characters with a meaning in paths, form bodies and escapes, so a missing
    // or doubled encoding on either way changes it.
    const MMHTTPRequest::Pairs pairs{{"email", "li@example.cn"}, {"password", "p/w+&=%"}};
    auto request =
        MMHTTPRequest::postWithBaseURLString(api("User/nativeLogin"), MMHTTPRequest::pathForm(pairs), m_owner);
    // The signature works on the plain value, although the path form it was read from is encoded.
    EXPECT_EQ(request->dictForm().at("password"), "p/w+&=%");
    // The form given to the factory serves only the signature of a POST; the pairs reach the
    // server in this body, which has to be set before the start.
    request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    request->setTag(4);
    auto received = roundTrip(request);
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.pair("password"), "p/w+&=%");
    EXPECT_TRUE(received.signatureValid);
    EXPECT_EQ(m_owner->tag, 4);
    EXPECT_EQ(jsonReplyFromData(m_owner->body).value()["data"]["uid"], "8");
    // In a form body a bare plus is read as a space, so a real one has to be sent as "%2B".
    EXPECT_EQ(MMHTTPRequest::replaceSpecialSharacters("a+b+"), "a%2Bb%2B");
}

TEST_F(MMHTTPRequestTest, ExactlyOneDeliveryThenTheDelegateIsForgotten) {
    auto request = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", m_owner);
    request->setOtherInfo({{"ActDateTime", 5}});
    request->startRequest();
    // A second start while the request is running is ignored; the server's count of one below
    // shows it.
    request->startRequest();
    ASSERT_TRUE(runUntilAnswered(*m_owner));
    // Gives a second callback or a second request time to turn up before they are counted.
    drainLoop();
    EXPECT_EQ(m_owner->finished, 1);
    EXPECT_EQ(m_owner->failed, 0);
    EXPECT_EQ(m_server->requestCount(), 1u);
    EXPECT_EQ(request->delegate(), nullptr);
    EXPECT_EQ(request->requests(), nullptr);
    // The caller's own data outlives the clearing, so it can still be read after the delivery.
    EXPECT_EQ(request->otherInfo()["ActDateTime"], 5);

    request->startRequest(); // a cleared request cannot run again
    drainLoop();
    EXPECT_EQ(m_server->requestCount(), 1u);
}

TEST_F(MMHTTPRequestTest, NoCallbackAfterCancel) {
    devserver::Reply held;
    held.body = devserver::envelope(0, "");
    held.hold = true;
    m_server->setApiReply("Goods/list", "");
    m_server->setReply("/index.php/Mobile/Goods/list", held);
    auto request = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", m_owner);
    request->startRequest();
    // The request has to be on the server before it is cancelled, so that there is a reply that
    // could still come in.
    ASSERT_TRUE(runUntilReceived(1));
    request->cancelRequest();
    // Cancelling twice is allowed and brings no callback either.
    request->cancelRequest();
    m_server->releaseHeldReplies();
    drainLoop();
    // Goes past the ten-second limit, so a timer left behind by the cancelled request would show
    // up as a failure.
    m_app.advance(11);
    EXPECT_EQ(m_owner->calls(), 0);
}

// A reply for a user who has gone is dropped unread; its owner hears the failure of a cancelled
// request, so that it stops waiting for it.
TEST_F(MMHTTPRequestTest, AReplyForAUserWhoHasGoneEndsAsCancelledAndOthersAreDelivered) {
    struct Case {
        const char* sentFor;   // the stored user's sign when the request starts ("" for nobody)
        const char* arrivesAt; // ... and when its reply arrives; nullptr for logged out
        // False only when the request was sent for a user and that user is no longer the stored
        // one. A request sent for nobody is delivered whoever is logged in later.
        bool delivered;
    } cases[] = {
        {"u1", nullptr, false}, {"u1", "u2", false}, {"u1", "u1", true}, {"", "u1", true}, {"", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sentFor) + " -> " + (c.arrivesAt ? c.arrivesAt : "nobody"));
        // Removes the user left by the previous case, so that an empty sentFor really means
        // nobody.
        m_app.context().settings().removeObjectForKey("CurrentUser");
        if (*c.sentFor) {
            storeUser({{"user_sign", c.sentFor}});
        }
        auto owner = std::make_shared<Owner>();
        auto request = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", owner);
        request->startRequest();
        // The loop is not turned between the start and this change, so the reply cannot be handled
        // before the user has changed.
        m_app.context().settings().removeObjectForKey("CurrentUser");
        if (c.arrivesAt) {
            storeUser({{"user_sign", c.arrivesAt}});
        }
        EXPECT_EQ(request->isForFormerUser(), !c.delivered) << "known before the reply arrives";
        ASSERT_TRUE(m_app.context().loop().runUntil([&] { return owner->calls() > 0; }, 5));
        // Lets a second callback show up, since the counts below expect exactly one.
        drainLoop();
        EXPECT_EQ(owner->finished, c.delivered ? 1 : 0);
        EXPECT_EQ(owner->failed, c.delivered ? 0 : 1);
        EXPECT_EQ(request->wasDropped(), !c.delivered);
        if (!c.delivered) {
            EXPECT_EQ(owner->errorCode, kit::HttpError::Cancelled);
            MMReplyEnvelope reply = MMReplyEnvelope::read(*request);
            // Code that reads the envelope sees a dropped reply as a transport failure, not as an
            // answer with an error number.
            EXPECT_EQ(reply.outcome, MMReplyOutcome::TransportFailure);
            EXPECT_TRUE(request->responseData().empty()) << "nothing of the reply is kept";
        }
    }
    // A failure for a user who has gone ends the same way.
    storeUser({{"user_sign", "u1"}});
    // With the server stopped the request fails by itself, but because its user has gone the owner
    // is told of a cancellation and not of the connection error.
    m_server->stop();
    auto owner = std::make_shared<Owner>();
    MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", owner)->startRequest();
    m_app.context().settings().removeObjectForKey("CurrentUser");
    ASSERT_TRUE(m_app.context().loop().runUntil([&] { return owner->calls() > 0; }, 5));
    EXPECT_EQ(owner->failed, 1);
    EXPECT_EQ(owner->errorCode, kit::HttpError::Cancelled);
}

TEST_F(MMHTTPRequestTest, AnOwnerThatWentAwayHearsNothingWhileTheRequestRunsToItsEnd) {
    // A weak pointer lets the test watch the request's lifetime without prolonging it.
    std::weak_ptr<MMHTTPRequest> running;
    {
        auto owner = std::make_shared<Owner>();
        auto request = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", owner);
        running = request;
        request->startRequest();
    }
    EXPECT_FALSE(running.expired()); // nobody holds it but its connection
    // Expiry shows that the connection lets go of the request at its end and that nothing else
    // keeps it alive.
    ASSERT_TRUE(m_app.context().loop().runUntil([&] { return running.expired(); }, 5));
    EXPECT_EQ(m_server->requestCount(), 1u);
}

TEST_F(MMHTTPRequestTest, TimesOutAfterTenSecondsOnTheAppClock) {
    devserver::Reply held;
    // With the reply held back, nothing but the timeout can end the request.
    held.hold = true;
    m_server->setReply("/index.php/Mobile/Goods/list", held);
    auto request = MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", m_owner);
    request->startRequest();
    ASSERT_TRUE(runUntilReceived(1));
    // The app's clock moves only when told to: 9.5 seconds are still within the limit, and the
    // next 0.5 reach exactly ten.
    m_app.advance(9.5);
    EXPECT_EQ(m_owner->calls(), 0);
    m_app.advance(0.5);
    ASSERT_TRUE(runUntilAnswered(*m_owner));
    EXPECT_EQ(m_owner->failed, 1);
    EXPECT_EQ(m_owner->errorCode, kit::HttpError::TimedOut);
    m_server->releaseHeldReplies();
}

TEST_F(MMHTTPRequestTest, ConnectionFailureGoesToTheFailureCallback) {
    // Stopped before the request starts, so no connection can be made and no reply can exist.
    m_server->stop();
    roundTrip(MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", m_owner));
    EXPECT_EQ(m_owner->failed, 1);
    EXPECT_EQ(m_owner->finished, 0);
}

TEST_F(MMHTTPRequestTest, ErrorPagesAndWrongSignaturesAreDeliveredAndFailTheEnvelope) {
    devserver::Reply page;
    page.status = 502;
    page.contentType = "text/html";
    page.body = "<html><body>502 Bad Gateway</body></html>";
    m_server->setReply("/index.php/Mobile/Goods/list", page);
    roundTrip(MMHTTPRequest::getWithBaseURLString(api("Goods/list"), "page/1", m_owner));
    // An HTTP error status still counts as finished: the failure callback is for requests that got
    // no reply, and telling a bad page is left to reading the envelope.
    EXPECT_EQ(m_owner->finished, 1);
    EXPECT_EQ(m_owner->body, page.body);
    EXPECT_FALSE(jsonReplyFromData(m_owner->body));

    // Valid JSON, but an array and not an object, so it is refused as an envelope although it
    // parses.
    m_server->setApiReply("Goods/empty", "[]");
    m_owner = std::make_shared<Owner>();
    roundTrip(MMHTTPRequest::getWithBaseURLString(api("Goods/empty"), std::nullopt, m_owner));
    EXPECT_EQ(m_owner->body, "[]");
    EXPECT_FALSE(jsonReplyFromData(m_owner->body));

    // A ready URL with pairs in it signs none of them: the server refuses it in the envelope.
    m_owner = std::make_shared<Owner>();
    // The server reads page/1 from the path and expects it in the signature, while the request had
    // no form to sign.
    auto received = roundTrip(MMHTTPRequest::requestWithURL(api("Goods/list/page/1"), m_owner));
    EXPECT_FALSE(received.signatureValid);
    auto reply = jsonReplyFromData(m_owner->body);
    ASSERT_TRUE(reply);
    // The refusal arrives as a normal reply with a readable envelope, so only its error number
    // tells it from a success.
    EXPECT_NE((*reply)["errno"], 0);
}

TEST_F(MMHTTPRequestTest, StatisticsRequestsArePlainPosts) {
    auto request = MMHTTPRequest::requestWithURL(AppConfig::shared()->statBase() + "/install.php", m_owner);
    // The value comes first and the field name second: this sets the header "sign" to "abc".
    request->setValueForHTTPHeaderField("abc", "sign");
    request->setHTTPBody("type=install&s=vemt_iphone&imei=X&v=3.6.6&channel=AppStore");
    // Sends a POST although the request was built from a bare URL, and adds none of the common
    // headers checked below. The caller's own "sign" arrives unchanged.
    request->startStatRequest();
    ASSERT_TRUE(runUntilAnswered(*m_owner));
    auto received = m_server->lastRequest();
    EXPECT_EQ(received->method, "POST");
    EXPECT_EQ(received->body, "type=install&s=vemt_iphone&imei=X&v=3.6.6&channel=AppStore");
    EXPECT_EQ(received->header("sign"), "abc");
    EXPECT_EQ(received->header("appchannel"), std::nullopt);
    EXPECT_EQ(received->header("timestamp"), std::nullopt);
}

} // namespace

} // namespace mmhttp_request_test
