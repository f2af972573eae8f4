#pragma once
// The local API server: speaks the app's protocol over real HTTP so that tests (in-process, on a
// free loopback port) and `make run` (the zorva_devserver program) talk to something that checks
// request signatures the way the real server does, serves fixture replies and records what it
// received, as far as it is asked to (Options::requestsKept). Every member may be called from any
// thread.

#include "RequestTexts.h"
#include "ServerMessages.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {
class Configuration;
}

namespace devserver {

class KeptState;

// The fixed texts around the signed values; they must equal the app's configured ones.
struct SigningKeys {
    std::string prefix;
    std::string suffix;
};

// A page of a list that fails, for a test of what the app makes of it while the pages before and
// after it answer (Options::failingPages).
struct FailingPage {
    // How the page fails: the server's error page (HTTP 500), or a reply cut off in its midst.
    enum class How { ServerError, CutOff };

    // "Controller/action" of the list.
    std::string route;
    // The pairs that pick the list out of the route's (a keyword, a tag, a status or a stage): a
    // request carrying each of them with its value asks for a page of it.
    Pairs list;
    // The page that fails; a request without "page" asks for the first.
    int64_t page = 1;
    How how = How::ServerError;
};

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;                   // 0: any free port
    std::filesystem::path fixtures; // empty: only the replies set by setReply and the built-in ones
    SigningKeys keys;
    // The statistics uploads' and the system notice's signing texts (the app's built-in ones).
    SigningKeys statKeys{"Pv7", "c2Ld"};
    SigningKeys noticeKeys{"Nt8sW", "e5Rk"};
    bool verifySignatures = true;
    // The server's now (seconds since 1970): the times it serves from the fixtures are moved to stand
    // around it as they stand around the fixtures' moment (FixtureTimes.h). None: the fixtures' own
    // times, for an app whose clock starts at that moment (the tests, the headless walk).
    std::optional<int64_t> now;
    // The folder where what requests change is kept between runs (KeptState.h), read at the start
    // on top of the fixtures; empty: it is kept only while the server lives (the tests, the headless
    // walk).
    std::filesystem::path keptState;
    // How many of the latest requests the server keeps for requests() and lastRequest(): older ones
    // go, so that what it keeps stays within the bound however many it answers. The default holds
    // every request of any one test; the programs (`make run`, the headless walk) keep none, and a
    // test that needs more (a whole walk's) asks for its bound here or with keepRequests().
    static constexpr size_t DefaultRequestsKept = 10000;
    size_t requestsKept = DefaultRequestsKept;
    // Hears every request as it is received, on the server's thread, whatever is kept of it: for a
    // check over all a test sent (tests/support/ScreenTest.h). None: nobody hears.
    std::function<void(const ReceivedRequest&)> onReceived;
    // Pages of lists that fail whoever asks, each time it is asked, before any reply a route or a
    // fixture makes: for tests only. No fixture stages a failure, so the server `make run` starts
    // fails nowhere on purpose.
    std::vector<FailingPage> failingPages;
    // Hears each line the server has to tell the person running it (ToldLines.h): a text message it
    // sends a phone, a feedback it receives. `make run` prints them in its terminal. None: nobody
    // hears them (told() still keeps the latest).
    std::function<void(const std::string& line)> tell;
    // The application key a feedback post must carry: the app's "analytics_app_key".
    std::string feedbackAppKey = "53f2c4a1fd98c5b4d7000a21";
};

// Answers one API route in code, for routes whose reply depends on what came before (accounts,
// watched goods), which the handler keeps in the server's KeptState. Called on the server's thread;
// what it reads and changes of the kept state is one change, begun at its first use, and a reply of
// status 500 or more keeps none of it.
using RouteHandler = std::function<Reply(const ReceivedRequest&)>;
// Whether a request of a route signed otherwise than the API's (the system notice, the statistics
// uploads) carries a right signature.
using SignatureCheck = std::function<bool(const ReceivedRequest&)>;

class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer(); // stops
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving on a background thread. False when the port could not be bound.
    // Started again after stop(), it serves on the same port.
    bool start();
    // Connections are refused from now on, but the port stays the server's until it starts again
    // or goes, so no other server is given it meanwhile.
    void stop();
    bool isRunning() const;

    int port() const;
    // "http://127.0.0.1:<port>": the app's API base and statistics host in tests.
    std::string baseUrl() const;
    // "http://localhost:<port>": the same server under another name, the host of the shops' goods
    // pages that the goods' links lead to; no page of the app's own ("{{SHOPS}}" in a reply).
    std::string shopsUrl() const;

    // The reply for a path. For API requests `path` may name the route without its pairs
    // ("/index.php/Mobile/Goods/getTagGoodsList_v1"); an exact path wins over the route.
    // "{{BASE}}" in a body is replaced by baseUrl() when served, "{{SHOPS}}" by shopsUrl().
    void setReply(const std::string& path, Reply reply);
    void setReply(const std::string& path, std::string jsonBody);
    // Shorthand for an API route: setApiReply("Goods/getTagGoodsList_v1", body).
    void setApiReply(const std::string& controllerAndAction, std::string jsonBody);
    void clearReplies();
    // Whatever answers "Controller/action" (or a path outside the API) from now on, its route's
    // handler included, waits until releaseHeldReplies(); clearReplies() ends the holding.
    void holdRoute(const std::string& controllerAndAction);
    // The same for every route and path: the app shows what it shows while all it asked for is on
    // its way.
    void holdEveryRoute();
    // What "Controller/action" makes once its change of the kept state is over (Reply::
    // makeAfterKeeping: a page of records) waits from now on until releaseHeldReplies(), its change
    // ended: lets a test show what the making holds up. clearReplies() ends the holding.
    void holdMaking(const std::string& controllerAndAction);
    // How many makings wait now.
    size_t heldMakings() const;
    void releaseHeldReplies();

    // Answers "Controller/action" (or a path outside the API, "/pv.php") with the handler (a reply
    // set by a test still wins). Every request is first refused when it holds a text the server
    // cannot read (RequestTexts.h); `encoded` names the fields the handler reads in an encoding of its
    // own (Base64), so that what they hold is checked too.
    void addRoute(const std::string& controllerAndAction, RouteHandler handler, FieldEncodings encoded = {});
    // The routes answered in code: "Controller/action" and paths outside the API.
    std::vector<std::string> routeNames() const;
    // Checks the route's (or path's) signature with `check` in place of the API's.
    void setSignatureCheck(const std::string& controllerAndAction, SignatureCheck check);

    // What the routes' requests change, kept for all of them.
    std::shared_ptr<KeptState> keptState() const;
    // The latest lines the server told the person running it (Options::tell), oldest first: what
    // its terminal shows under `make run`.
    std::vector<std::string> told() const;

    // Answers a request as the server answers one that came over the network (recorded, checked,
    // held and answered alike), without a socket: for checks that drive the request handling itself.
    // `target` is the request line's target as sent, `body` a form body or none.
    Reply answer(const std::string& method, const std::string& target, const Pairs& headers,
                 const std::string& body = {});

    // The requests received since the start or clearRequests(), oldest first, as far as they are
    // kept (Options::requestsKept): the latest ones.
    std::vector<ReceivedRequest> requests() const;
    std::optional<ReceivedRequest> lastRequest() const;
    // How many requests were received since the start or clearRequests(), also those no longer kept:
    // more than requests() holds once the bound has let some go.
    size_t requestCount() const;
    void clearRequests();
    // Keeps the latest `bound` requests from now on, in place of Options::requestsKept; those kept
    // beyond it go at once.
    void keepRequests(size_t bound);

private:
    struct State;
    // Adds the routes `addRoutes` makes, each answering a 500 that names its fixture files when one
    // of them is damaged or when reading them fails (a value of the wrong type), in place of a
    // reply made from them, and never failing the server.
    void addRouteGroup(const std::function<void()>& addRoutes);

    std::shared_ptr<State> m_state;
};

// The server's reading of a request signature: the pairs' values in key order (numeric-aware),
// wrapped in the prefix and suffix, as SHA-1 in lower-case hexadecimal.
std::string signatureOf(const std::map<std::string, std::string>& signedPairs, const SigningKeys& keys);
// Numeric-aware, case-sensitive ordering of keys: digit runs by their value, "k9" before "k10".
bool keyLess(const std::string& left, const std::string& right);

// "api_sign_prefix" and "api_sign_suffix" of the app's configuration; the app's built-in values
// for a key it does not name.
SigningKeys signingKeysOf(const kit::Configuration& configuration);

} // namespace devserver
