#include "DevServer.h"

#include "AccountBook.h"
#include "AccountRoutes.h"
#include "AcrossScreenRoutes.h"
#include "ActivityBook.h"
#include "ActivityPages.h"
#include "ActivityPreviewRoutes.h"
#include "ActivityPublishRoutes.h"
#include "ActivityRoutes.h"
#include "AddressRoutes.h"
#include "ArticleCatalogue.h"
#include "ArticlePageRoutes.h"
#include "ArticleReader.h"
#include "ArticleRoutes.h"
#include "AttentionRoutes.h"
#include "CollectionBook.h"
#include "CommentBook.h"
#include "CreditLedger.h"
#include "DislikeBook.h"
#include "FeedQueryRoutes.h"
#include "FeedbackRoutes.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "FootprintTags.h"
#include "FormDecoding.h"
#include "GiftMallRoutes.h"
#include "GiftShippingRoutes.h"
#include "GoodsCatalogue.h"
#include "GoodsDetailRoutes.h"
#include "GoodsFeeds.h"
#include "GoodsRoutes.h"
#include "HeaderRoutes.h"
#include "HomeTabRoutes.h"
#include "InviteCodeRoutes.h"
#include "KeptPictures.h"
#include "KeptState.h"
#include "NoticeRoutes.h"
#include "PortHold.h"
#include "RecommendRoutes.h"
#include "RequestLog.h"
#include "ScoreNotesRoutes.h"
#include "SearchRoutes.h"
#include "SellerProfiles.h"
#include "ShellRoutes.h"
#include "ShopPageRoutes.h"
#include "ShopView.h"
#include "StareRoutes.h"
#include "StatRoutes.h"
#include "SubscribeRoutes.h"
#include "SubscriptionBook.h"
#include "TagGoodsRoute.h"
#include "Tally.h"
#include "ToldLines.h"
#include "UnionRoutes.h"
#include "UploadRoutes.h"
#include "WatchBook.h"
#include "WeixinRoutes.h"

#include "kit/base/Configuration.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>

namespace devserver {

namespace {

constexpr const char* ApiRoot = "/index.php/Mobile/";
constexpr int SignatureErrno = 1001;

// The app's built-in signing texts, used when the configuration names none.
constexpr const char* DefaultPrefix = "aF3x";
constexpr const char* DefaultSuffix = "9bQe";

std::string namesOf(const std::vector<std::filesystem::path>& files) {
    std::string names;
    for (const auto& file : files) {
        names += (names.empty() ? "" : ", ") + file.string();
    }
    return names;
}

// A 500 that names the fixture files a reply was to be made from and what was wrong with them.
Reply fixtureFailure(const std::vector<std::filesystem::path>& files, const std::string& what) {
    std::string names = namesOf(files);
    return replyOf(500, "fixture " + (names.empty() ? std::string("of this route") : names) + ": " + what + "\n",
                   "text/plain; charset=utf-8");
}

// A 500 for a fault of the server's own while it answered `route`, saying what failed; no fixture
// is named, as none is at fault.
Reply serverFailure(const std::string& route, const std::string& what) {
    return replyOf(500, "the server failed to answer " + route + ": " + what + "\n", "text/plain; charset=utf-8");
}

// The route's handler, answering a 500 that names the fixtures when one it reads (now or when it
// was set up) is damaged or holds a value of the wrong kind (FixtureFault), and one that names the
// route and what failed for any other fault.
RouteHandler guardedRoute(std::string route, RouteHandler handler, std::vector<std::filesystem::path> read,
                          std::vector<std::filesystem::path> damaged, int64_t timeShift) {
    return [route = std::move(route), handler = std::move(handler), read = std::move(read),
            damaged = std::move(damaged), timeShift](const ReceivedRequest& received) -> Reply {
        if (!damaged.empty()) {
            return fixtureFailure(damaged, "no JSON, or nested too deeply");
        }
        FixtureReadLog log;
        log.timeShift = timeShift;
        try {
            Reply reply = handler(received);
            if (!log.damaged.empty()) {
                return fixtureFailure(log.damaged, "no JSON, or nested too deeply");
            }
            return reply;
        } catch (const FixtureFault& fault) {
            auto files = read;
            files.insert(files.end(), log.read.begin(), log.read.end());
            return fixtureFailure(files, fault.what());
        } catch (const std::exception& error) {
            return serverFailure(route, error.what());
        }
    };
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string decoded(const std::string& text) {
    return kit::percentDecode(text).value_or(text);
}

bool isFormBody(const httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    return !request.is_multipart_form_data() &&
           (type.empty() || type.find("x-www-form-urlencoded") != std::string::npos);
}

// API routes by "Controller/action", other paths as they are.
std::string routeKey(const ReceivedRequest& received) {
    return received.isApi() ? received.controller + "/" + received.action : received.path;
}

// What a test's failing page answers in place of the page the request asks for; nothing for a
// request of no failing page.
std::optional<Reply> failingPageReply(const std::vector<FailingPage>& failing, const ReceivedRequest& received) {
    for (const FailingPage& page : failing) {
        bool ofTheList = page.route == routeKey(received) &&
                         std::all_of(page.list.begin(), page.list.end(),
                                     [&](const auto& pair) { return received.pair(pair.first) == pair.second; });
        if (!ofTheList || wholeNumberPair(received, "page", 1) != page.page) {
            continue;
        }
        if (page.how == FailingPage::How::CutOff) {
            return replyOf(200, R"({"errno": 0, "errmsg": "", "data": [{"goods_id": )");
        }
        return replyOf(500, "<html><body>Internal Server Error</body></html>", "text/html");
    }
    return std::nullopt;
}

} // namespace

bool keyLess(const std::string& left, const std::string& right) {
    size_t i = 0;
    size_t j = 0;
    auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    while (i < left.size() && j < right.size()) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            size_t iEnd = i;
            size_t jEnd = j;
            while (iEnd < left.size() && isDigit(left[iEnd])) {
                ++iEnd;
            }
            while (jEnd < right.size() && isDigit(right[jEnd])) {
                ++jEnd;
            }
            std::string a = left.substr(i, iEnd - i);
            std::string b = right.substr(j, jEnd - j);
            a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
            b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
            if (a.size() != b.size()) {
                return a.size() < b.size();
            }
            if (a != b) {
                return a < b;
            }
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (left[i] != right[j]) {
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
        }
        ++i;
        ++j;
    }
    if (left.size() - i != right.size() - j) {
        return left.size() - i < right.size() - j;
    }
    return left < right;
}

std::string signatureOf(const std::map<std::string, std::string>& signedPairs, const SigningKeys& keys) {
    std::vector<std::string> names;
    for (const auto& entry : signedPairs) {
        names.push_back(entry.first);
    }
    std::sort(names.begin(), names.end(), keyLess);
    std::string text = keys.prefix;
    for (const std::string& name : names) {
        text += signedPairs.at(name);
    }
    text += keys.suffix;
    return kit::sha1Hex(text);
}

SigningKeys signingKeysOf(const kit::Configuration& configuration) {
    return {configuration.value("api_sign_prefix", DefaultPrefix),
            configuration.value("api_sign_suffix", DefaultSuffix)};
}

struct DevServer::State {
    Options options;
    std::shared_ptr<KeptState> kept;
    std::shared_ptr<ToldLines> told;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> listenEnded = false;
    int port = 0;
    // The socket the server listens on, once bound.
    int listening = -1;
    // While stopped, the port stays ours until the next start() binds it again.
    std::unique_ptr<PortHold> portHold;

    mutable std::mutex mutex;
    std::condition_variable released;
    uint64_t releaseGeneration = 0;
    bool stopping = false;
    std::map<std::string, Reply> replies;
    std::map<std::string, RouteHandler> routes;
    std::map<std::string, SignatureCheck> signatureChecks;
    // The fields routes read in an encoding of their own, by route key.
    std::map<std::string, FieldEncodings> encodedFields;
    // Routes (or paths) whose own answers wait for a release, by route key.
    std::set<std::string> heldRoutes;
    bool holdingEveryRoute = false;
    // Routes whose making after their change waits for a release, and how many makings wait now.
    std::set<std::string> heldMakings;
    size_t makingsWaiting = 0;
    // Keeps as many as the options say, once they are set.
    RequestLog received{0};
    // ReceivedRequest::lastAppTime of the next request.
    std::optional<double> lastAppTime;

    std::string baseUrl() const { return "http://" + options.host + ":" + std::to_string(port); }
    // The shops' pages are served by this server too, under another name of its host, so that they
    // are no pages of the app's own (which have the user's sign and the bridge).
    std::string shopsUrl() const {
        std::string host = options.host == "127.0.0.1"   ? "localhost"
                           : options.host == "localhost" ? "127.0.0.1"
                                                         : options.host;
        return "http://" + host + ":" + std::to_string(port);
    }

    ReceivedRequest record(const httplib::Request& request) const;
    void readApiRoute(const httplib::Request& request, ReceivedRequest& received) const;
    bool checkSignature(const ReceivedRequest& received) const;
    std::optional<Reply> replyFor(const ReceivedRequest& received);
    Reply answerKeeping(const RouteHandler& handler, const ReceivedRequest& received);
    Reply keptAnswer(const RouteHandler& handler, const ReceivedRequest& received);
    RouteHandler routeFor(const ReceivedRequest& received) const;
    SignatureCheck signatureCheckFor(const ReceivedRequest& received) const;
    // The refusal of a request holding a text the server cannot read; none for one it can read.
    std::optional<Reply> unreadableTextRefusalOf(const ReceivedRequest& received) const;
    std::optional<Reply> builtInReply(const ReceivedRequest& received) const;
    std::optional<Reply> fixtureReply(const ReceivedRequest& received) const;
    void serve(const httplib::Request& request, httplib::Response& response);
    // Binds `wanted` (0: any free port) and listens there; the port, or -1.
    int bind(int wanted);
    void waitWhileHeld(uint64_t generation);
    void waitWhileMakingHeld(const ReceivedRequest& received);
};

ReceivedRequest DevServer::State::record(const httplib::Request& request) const {
    ReceivedRequest received;
    received.method = request.method;
    received.target = request.target;
    received.path = request.path;
    received.body = request.body;
    for (const auto& [name, value] : request.headers) {
        received.headers.emplace_back(name, value);
    }
    for (const auto& [field, part] : request.files) {
        received.files.push_back({field, part.filename, part.content_type, part.content});
    }
    if (received.path.rfind(ApiRoot, 0) == 0) {
        readApiRoute(request, received);
        received.signatureValid = checkSignature(received);
    }
    if (SignatureCheck check = signatureCheckFor(received)) {
        received.signatureValid = check(received);
    }
    return received;
}

void DevServer::State::readApiRoute(const httplib::Request& request, ReceivedRequest& received) const {
    // Split the raw target so that an escaped character inside a value never moves a pair.
    std::string rawPath = request.target.substr(0, request.target.find('?'));
    std::vector<std::string> segments = splitAt(rawPath.substr(std::string(ApiRoot).size()), '/');
    if (segments.size() < 2 || segments[0].empty()) {
        return;
    }
    received.controller = decoded(segments[0]);
    received.action = decoded(segments[1]);
    for (size_t at = 2; at + 1 < segments.size(); at += 2) {
        received.pairs.emplace_back(decoded(segments[at]), kit::replaceAll(decoded(segments[at + 1]), "_a", "/"));
    }
    if (request.method == "POST" && isFormBody(request)) {
        for (auto& pair : formFields(request.body)) {
            received.pairs.push_back(std::move(pair));
        }
    }
}

bool DevServer::State::checkSignature(const ReceivedRequest& received) const {
    std::map<std::string, std::string> signedPairs;
    for (const auto& [key, value] : received.pairs) {
        if (!value.empty()) {
            signedPairs[key] = value;
        }
    }
    signedPairs["timestamp"] = received.header("timestamp").value_or("");
    if (std::string sign = received.header("usersign").value_or(""); !sign.empty()) {
        signedPairs["user_sign"] = sign;
    }
    return received.header("sign") == signatureOf(signedPairs, options.keys);
}

std::optional<Reply> DevServer::State::replyFor(const ReceivedRequest& received) {
    {
        std::lock_guard lock(mutex);
        if (auto exact = replies.find(received.path); exact != replies.end()) {
            return exact->second;
        }
        if (received.isApi()) {
            std::string route = ApiRoot + received.controller + "/" + received.action;
            if (auto found = replies.find(route); found != replies.end()) {
                return found->second;
            }
        }
    }
    if (auto failing = failingPageReply(options.failingPages, received)) {
        return failing;
    }
    if (auto handler = routeFor(received)) {
        return answerKeeping(handler, received);
    }
    if (auto reply = fixtureReply(received)) {
        return reply;
    }
    if (auto picture = keptPicture(*kept, received.path)) {
        return picture;
    }
    return builtInReply(received);
}

// The route's answer and what it changed, kept as one: a reply of a failure keeps nothing, and a
// change that cannot be kept fails the reply.
Reply DevServer::State::answerKeeping(const RouteHandler& handler, const ReceivedRequest& received) {
    Reply reply = keptAnswer(handler, received);
    // Made once the change has ended: what the making reads of the kept state is its own.
    if (auto make = std::exchange(reply.makeAfterKeeping, nullptr); make && reply.status < 500) {
        waitWhileMakingHeld(received);
        make(reply);
    }
    return reply;
}

Reply DevServer::State::keptAnswer(const RouteHandler& handler, const ReceivedRequest& received) {
    KeptState::Change change(*kept, KeptState::Change::Start::AtFirstUse);
    Reply reply = handler(received);
    if (reply.status >= 500) {
        return reply;
    }
    if (!change.commit()) {
        return replyOf(500, "the server could not reach or keep its state for this request\n",
                       "text/plain; charset=utf-8");
    }
    return reply;
}

void DevServer::State::waitWhileMakingHeld(const ReceivedRequest& received) {
    std::unique_lock lock(mutex);
    if (!heldMakings.contains(routeKey(received))) {
        return;
    }
    ++makingsWaiting;
    uint64_t generation = releaseGeneration;
    released.wait(lock, [&] { return stopping || releaseGeneration != generation; });
    --makingsWaiting;
}

RouteHandler DevServer::State::routeFor(const ReceivedRequest& received) const {
    std::lock_guard lock(mutex);
    auto found = routes.find(routeKey(received));
    return found == routes.end() ? RouteHandler{} : found->second;
}

SignatureCheck DevServer::State::signatureCheckFor(const ReceivedRequest& received) const {
    std::lock_guard lock(mutex);
    auto found = signatureChecks.find(routeKey(received));
    return found == signatureChecks.end() ? SignatureCheck{} : found->second;
}

std::optional<Reply> DevServer::State::unreadableTextRefusalOf(const ReceivedRequest& received) const {
    FieldEncodings encodings;
    {
        std::lock_guard lock(mutex);
        if (auto found = encodedFields.find(routeKey(received)); found != encodedFields.end()) {
            encodings = found->second;
        }
    }
    std::optional<std::string> unreadable = unreadableTextOf(received, encodings);
    return unreadable ? std::optional(unreadableTextRefusal(*unreadable)) : std::nullopt;
}

std::optional<Reply> DevServer::State::builtInReply(const ReceivedRequest& received) const {
    Reply reply;
    if (received.path == "/GoodsCount/interface.php") {
        reply.body = envelope(0, "");
        return reply;
    }
    if (received.isApi()) {
        // An API route without a fixture still answers in the envelope, with nothing in it.
        reply.body = envelope(0, "", "[]");
        return reply;
    }
    return std::nullopt;
}

namespace {

// The kinds of picture the fixtures hold, by file extension.
const std::map<std::string, std::string> pictureTypes = {
    {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".gif", "image/gif"}};

} // namespace

std::optional<Reply> DevServer::State::fixtureReply(const ReceivedRequest& received) const {
    if (options.fixtures.empty()) {
        return std::nullopt;
    }
    std::filesystem::path file;
    if (received.isApi()) {
        // Names decoded from the path could climb out of the fixtures ("..", "%2F").
        for (const std::string& name : {received.controller, received.action}) {
            if (name.find('/') != std::string::npos || name == "..") {
                return std::nullopt;
            }
        }
        file = options.fixtures / "api" / received.controller / (received.action + ".json");
    } else {
        // Only the pictures and pages under static/ are served as files.
        std::filesystem::path relative = std::filesystem::path(received.path).relative_path().lexically_normal();
        if (relative.empty() || *relative.begin() != "static") {
            return std::nullopt;
        }
        file = options.fixtures / relative;
    }
    auto bytes = kit::readFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    if (received.isApi() && !isSoundJson(*bytes)) {
        return fixtureFailure({file}, "no JSON, or nested too deeply");
    }
    Reply reply;
    reply.body = received.isApi() ? movedFixtureText(std::move(*bytes), timeShiftTo(options.now)) : std::move(*bytes);
    std::string extension = file.extension().string();
    if (auto type = pictureTypes.find(extension); type != pictureTypes.end()) {
        reply.contentType = type->second;
        // Pictures may be kept by the app's caches like those of the real server.
        reply.headers.emplace_back("Cache-Control", "max-age=86400");
    } else if (extension == ".html") {
        reply.contentType = "text/html; charset=utf-8";
    }
    return reply;
}

// Waits for a release after `generation`, the one current when the request was recorded: a test
// that saw the request arrive and released it at once must not leave it held.
void DevServer::State::waitWhileHeld(uint64_t generation) {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return stopping || releaseGeneration != generation; });
}

void DevServer::State::serve(const httplib::Request& request, httplib::Response& response) {
    ReceivedRequest received = record(request);
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex);
        received.lastAppTime = lastAppTime;
        if (std::optional<double> time = signedAppTimeOf(received);
            time && (received.signatureValid || !options.verifySignatures)) {
            lastAppTime = time;
        }
        this->received.add(received);
        generation = releaseGeneration;
    }
    if (options.onReceived) {
        options.onReceived(received);
    }
    if (options.verifySignatures && !received.signatureValid) {
        response.set_content(envelope(SignatureErrno, "签名错误"), "application/json; charset=utf-8");
        return;
    }
    std::optional<Reply> reply;
    try {
        // Whatever answers the request (a route, a fixture, a reply a test set) never meets a text
        // that the server cannot read.
        reply = unreadableTextRefusalOf(received);
        if (!reply) {
            reply = replyFor(received);
        }
    } catch (const std::exception& error) {
        reply = serverFailure(routeKey(received), error.what());
    }
    if (!reply) {
        response.status = 404;
        response.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html; charset=utf-8");
        return;
    }
    bool routeHeld = false;
    {
        std::lock_guard lock(mutex);
        routeHeld = holdingEveryRoute || heldRoutes.count(routeKey(received)) > 0;
    }
    if (reply->hold || routeHeld) {
        waitWhileHeld(generation);
    }
    response.status = reply->status;
    for (const auto& [name, value] : reply->headers) {
        response.set_header(name, value);
    }
    std::string body =
        reply->contentType.rfind("image/", 0) == 0
            ? reply->body
            : kit::replaceAll(kit::replaceAll(reply->body, "{{BASE}}", baseUrl()), "{{SHOPS}}", shopsUrl());
    response.set_content(body, reply->contentType);
}

int DevServer::State::bind(int wanted) {
    // The library's own options (the port shared with a PortHold, SO_REUSEPORT), and the socket
    // noted: the last one given options is the one bound.
    server.set_socket_options([this](int socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    listening = -1;
    int bound = -1;
    if (wanted == 0) {
        bound = server.bind_to_any_port(options.host);
    } else {
        bound = server.bind_to_port(options.host, wanted) ? wanted : -1;
    }
    // The library listens with room for five connections waiting to be taken; the app opens six
    // picture downloads beside its requests, and a connection that finds the queue full is dropped
    // and tried again only a second later. Listening again on the socket widens its queue to what
    // the system allows.
    if (bound > 0 && ::listen(listening, SOMAXCONN) != 0) {
        std::fprintf(stderr, "zorva_devserver: the port %d takes only a few connections at once (%s)\n", bound,
                     std::strerror(errno));
    }
    return bound;
}

namespace {

// How long a connection waits for its next request, and how many connections are served at once.
constexpr time_t ConnectionWaitSeconds = 30;
constexpr size_t ServerThreads = 64;

// Ends the wait of every connection this program took on the port for its next request: each sees
// the end of what the client sends, and closes once it has answered what it was answering. The
// library keeps no list of its connections: they are this program's sockets whose own end is the port.
void endWaitingConnections(int port) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int descriptor = std::atoi(entry.path().filename().c_str());
        sockaddr_storage own{};
        sockaddr_storage peer{};
        socklen_t ownSize = sizeof own;
        socklen_t peerSize = sizeof peer;
        if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&own), &ownSize) != 0 ||
            ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            continue;
        }
        int ownPort = own.ss_family == AF_INET    ? ntohs(reinterpret_cast<const sockaddr_in&>(own).sin_port)
                      : own.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(own).sin6_port)
                                                  : -1;
        if (ownPort == port) {
            ::shutdown(descriptor, SHUT_RD);
        }
    }
}

} // namespace

DevServer::DevServer(Options options) : m_state(std::make_shared<State>()) {
    m_state->options = std::move(options);
    m_state->received.keep(m_state->options.requestsKept);
    m_state->kept = m_state->options.keptState.empty() ? std::make_shared<KeptState>()
                                                       : std::make_shared<KeptState>(m_state->options.keptState);
    m_state->told = std::make_shared<ToldLines>(m_state->options.tell);
    // Every route that lists goods lists those of the one catalogue, each id as one goods item, in
    // its state at the moment asked and with the asking user's watch.
    auto shop = std::make_shared<Shop>(std::make_shared<GoodsCatalogue>(), m_state->options.now);
    auto watches = std::make_shared<WatchBook>(m_state->kept, shop->sharedCatalogue());
    shop->setWatches(watches);
    auto dislikes = std::make_shared<DislikeBook>(m_state->kept, shop->sharedCatalogue());
    shop->setDislikes(dislikes);
    auto follows = std::make_shared<SubscriptionBook>(m_state->kept);
    // Every route that sends an article asks the one article catalogue, with the reader's
    // collections, the comments written and the reads of the articles' pages.
    ArticleBooks articles{std::make_shared<ArticleCatalogue>(shop->sharedCatalogue()),
                          std::make_shared<CollectionBook>(m_state->kept), std::make_shared<CommentBook>(m_state->kept),
                          std::make_shared<Tally>(m_state->kept, "article reads")};
    addRouteGroup([&] { addGoodsRoutes(*this, watches, dislikes); });
    addRouteGroup([&] { addGoodsDetailRoutes(*this, m_state->options, shop); });
    addRouteGroup([&] { addStareRoutes(*this, m_state->options, shop, watches); });
    // Credits are earned by the tasks and invitations, spent on gifts and listed as score notes.
    auto credits = std::make_shared<CreditLedger>(m_state->kept);
    // The union's members and their seller profiles show in every user record.
    auto accounts = std::make_shared<AccountBook>(m_state->kept);
    auto sellers = std::make_shared<SellerProfiles>(m_state->kept, accounts);
    AvatarRecorder avatars;
    addRouteGroup(
        [&] { avatars = addAccountRoutes(*this, m_state->options, credits, accounts, sellers, m_state->told); });
    addRouteGroup([&] { addFeedbackRoutes(*this, m_state->options, accounts, m_state->told); });
    decltype(addGiftMallRoutes(*this, m_state->options, credits)) giftShelf;
    addRouteGroup([&] { giftShelf = addGiftMallRoutes(*this, m_state->options, credits); });
    addRouteGroup([&] { addInviteCodeRoutes(*this, m_state->options, credits); });
    addRouteGroup([&] { addScoreNotesRoutes(*this, credits); });
    addRouteGroup([&] { addStatRoutes(*this, m_state->options); });
    addRouteGroup([&] { addShellRoutes(*this); });
    auto activityScreenshots = std::make_shared<ActivityScreenshots>(m_state->kept);
    // One set of activities, the fixtures' and those sellers publish, for every route and page.
    auto activities = std::make_shared<ActivityBook>(m_state->kept, activityScreenshots, accounts, sellers);
    addRouteGroup([&] { addActivityPreviewRoutes(*this, m_state->options, activities, activityScreenshots); });
    // One set of goods feeds and of footprint tags: the tag routes answer from them, and the follow
    // list counts with them.
    auto feeds = std::make_shared<GoodsFeeds>(shop, follows);
    auto footprintTags = std::make_shared<FootprintTags>(feeds);
    addRouteGroup([&] { addTagGoodsRoute(*this, m_state->options, shop, feeds); });
    addRouteGroup([&] { addUploadRoutes(*this, m_state->options, avatars); });
    addRouteGroup([&] { addWeixinRoutes(*this, m_state->options, sellers); });
    addRouteGroup([&] { addHeaderRoutes(*this, m_state->options, shop); });
    decltype(addAddressRoutes(*this, m_state->options)) addresses;
    addRouteGroup([&] { addresses = addAddressRoutes(*this, m_state->options); });
    addRouteGroup([&] { addGiftShippingRoutes(*this, credits, addresses, giftShelf); });
    addRouteGroup([&] { addRecommendRoutes(*this, m_state->options, shop); });
    addRouteGroup([&] { addAttentionRoutes(*this, m_state->options, shop, articles); });
    addRouteGroup([&] { addArticlePageRoutes(*this, m_state->options, shop, articles, accounts); });
    addRouteGroup([&] { addShopPageRoutes(*this, m_state->options, shop); });
    addRouteGroup([&] { addAcrossScreenRoutes(*this); });
    addRouteGroup([&] { addFeedQueryRoutes(*this, m_state->options, footprintTags); });
    addRouteGroup([&] { addSearchRoutes(*this, m_state->options, shop); });
    addRouteGroup([&] { addArticleRoutes(*this, m_state->options, shop, articles); });
    addRouteGroup([&] { addSubscribeRoutes(*this, m_state->options, shop, follows, feeds, footprintTags); });
    addRouteGroup([&] { addHomeTabRoutes(*this, m_state->options, m_state->kept); });
    addRouteGroup([&] { addNoticeRoutes(*this, m_state->options, shop); });
    addRouteGroup([&] { addActivityRoutes(*this, m_state->options, activities); });
    addRouteGroup([&] { addActivityPublishRoutes(*this, activities, sellers); });
    addRouteGroup([&] { addUnionRoutes(*this, m_state->options, accounts, sellers); });
    addRouteGroup([&] { addActivityPages(*this, activities, accounts, credits); });
    // What the routes made from the fixtures is the start; from here on requests change it.
    m_state->kept->endSetUp();
}

DevServer::~DevServer() {
    stop();
}

bool DevServer::start() {
    State& state = *m_state;
    if (state.server.is_running()) {
        return true;
    }
    auto handler = [&state](const httplib::Request& request, httplib::Response& response) {
        state.serve(request, response);
    };
    // The library waits this long for each request of a connection, the first too, and closes it
    // unanswered after: a client on a crowded machine may be kept from sending a request it has
    // connected for for seconds. Each connection waits on a thread of its own, so clients that keep
    // theirs open hold up no other (the app keeps several), and a stop ends the waits (stop()).
    state.server.set_keep_alive_timeout(ConnectionWaitSeconds);
    state.server.new_task_queue = [] {
        return new httplib::ThreadPool(ServerThreads);
    };
    // Replies are written in pieces; without this a kept-alive connection waits on delayed ACKs.
    state.server.set_tcp_nodelay(true);
    // Every path, those holding a line break (an escaped "\n" in a value) included.
    const char* everyPath = R"([\s\S]*)";
    state.server.Get(everyPath, handler);
    state.server.Post(everyPath, handler);
    state.server.Put(everyPath, handler);
    state.server.Delete(everyPath, handler);
    state.port = state.bind(state.portHold ? state.port : state.options.port);
    if (state.port <= 0) {
        return false;
    }
    {
        std::lock_guard lock(state.mutex);
        state.stopping = false;
    }
    state.listenEnded = false;
    state.thread = std::thread([&state] {
        state.server.listen_after_bind();
        state.listenEnded = true;
    });
    // stop() only reaches a server that has begun listening, so start() returns once it has.
    while (!state.server.is_running() && !state.listenEnded) {
        std::this_thread::yield();
    }
    if (!state.server.is_running()) {
        return false;
    }
    state.portHold.reset();
    return true;
}

void DevServer::stop() {
    State& state = *m_state;
    {
        std::lock_guard lock(state.mutex);
        state.stopping = true;
    }
    state.released.notify_all();
    if (state.server.is_running() && !state.portHold) {
        state.portHold = std::make_unique<PortHold>(state.options.host, state.port);
    }
    state.server.stop();
    endWaitingConnections(state.port);
    if (state.thread.joinable()) {
        state.thread.join();
    }
}

bool DevServer::isRunning() const {
    return m_state->server.is_running();
}

int DevServer::port() const {
    return m_state->port;
}

std::string DevServer::baseUrl() const {
    return m_state->baseUrl();
}

std::shared_ptr<KeptState> DevServer::keptState() const {
    return m_state->kept;
}

std::vector<std::string> DevServer::told() const {
    return m_state->told->latest();
}

std::string DevServer::shopsUrl() const {
    return m_state->shopsUrl();
}

void DevServer::setReply(const std::string& path, Reply reply) {
    std::lock_guard lock(m_state->mutex);
    m_state->replies[path] = std::move(reply);
}

void DevServer::setReply(const std::string& path, std::string jsonBody) {
    Reply reply;
    reply.body = std::move(jsonBody);
    setReply(path, std::move(reply));
}

void DevServer::setApiReply(const std::string& controllerAndAction, std::string jsonBody) {
    setReply(ApiRoot + controllerAndAction, std::move(jsonBody));
}

void DevServer::addRoute(const std::string& controllerAndAction, RouteHandler handler, FieldEncodings encoded) {
    std::lock_guard lock(m_state->mutex);
    m_state->routes[controllerAndAction] = std::move(handler);
    m_state->encodedFields[controllerAndAction] = std::move(encoded);
}

std::vector<std::string> DevServer::routeNames() const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::string> names;
    for (const auto& [name, handler] : m_state->routes) {
        names.push_back(name);
    }
    return names;
}

void DevServer::addRouteGroup(const std::function<void()>& addRoutes) {
    std::set<std::string> before;
    {
        std::lock_guard lock(m_state->mutex);
        for (const auto& [key, handler] : m_state->routes) {
            before.insert(key);
        }
    }
    FixtureReadLog log;
    log.timeShift = timeShiftTo(m_state->options.now);
    std::optional<std::string> failure;
    try {
        addRoutes();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        // The routes are made again from no fixtures, so that all of them, not only those made
        // before the failure, answer it.
        std::vector<std::filesystem::path> read = log.read;
        log.readsNothing = true;
        try {
            addRoutes();
        } catch (const std::exception&) {
        }
        log.read = std::move(read);
        std::fprintf(stderr, "zorva_devserver: setting up routes from %s failed (%s): they answer 500\n",
                     namesOf(log.read).c_str(), failure->c_str());
    }
    for (const auto& file : log.damaged) {
        std::fprintf(stderr, "zorva_devserver: damaged fixture %s: its routes answer 500\n", file.c_str());
    }
    std::lock_guard lock(m_state->mutex);
    for (auto& [key, handler] : m_state->routes) {
        if (before.count(key)) {
            continue;
        }
        if (failure) {
            handler = [reply = fixtureFailure(log.read, *failure)](const ReceivedRequest&) {
                return reply;
            };
        } else {
            handler = guardedRoute(key, std::move(handler), log.read, log.damaged, log.timeShift);
        }
    }
}

void DevServer::setSignatureCheck(const std::string& controllerAndAction, SignatureCheck check) {
    std::lock_guard lock(m_state->mutex);
    m_state->signatureChecks[controllerAndAction] = std::move(check);
}

void DevServer::clearReplies() {
    std::lock_guard lock(m_state->mutex);
    m_state->replies.clear();
    m_state->heldRoutes.clear();
    m_state->holdingEveryRoute = false;
    m_state->heldMakings.clear();
}

void DevServer::holdRoute(const std::string& controllerAndAction) {
    std::lock_guard lock(m_state->mutex);
    m_state->heldRoutes.insert(controllerAndAction);
}

void DevServer::holdMaking(const std::string& controllerAndAction) {
    std::lock_guard lock(m_state->mutex);
    m_state->heldMakings.insert(controllerAndAction);
}

size_t DevServer::heldMakings() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->makingsWaiting;
}

void DevServer::holdEveryRoute() {
    std::lock_guard lock(m_state->mutex);
    m_state->holdingEveryRoute = true;
}

void DevServer::releaseHeldReplies() {
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->releaseGeneration;
    }
    m_state->released.notify_all();
}

Reply DevServer::answer(const std::string& method, const std::string& target, const Pairs& headers,
                        const std::string& body) {
    httplib::Request request;
    request.method = method;
    request.target = target;
    request.path = httplib::detail::decode_url(target.substr(0, target.find('?')), false);
    for (const auto& [name, value] : headers) {
        request.headers.emplace(name, value);
    }
    request.body = body;
    httplib::Response response;
    m_state->serve(request, response);
    // A reply given no status goes out as 200, as the HTTP layer sends it.
    Reply reply =
        replyOf(response.status < 0 ? 200 : response.status, response.body, response.get_header_value("Content-Type"));
    for (const auto& [name, value] : response.headers) {
        if (name != "Content-Type") {
            reply.headers.emplace_back(name, value);
        }
    }
    return reply;
}

std::vector<ReceivedRequest> DevServer::requests() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->received.kept();
}

std::optional<ReceivedRequest> DevServer::lastRequest() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->received.last();
}

size_t DevServer::requestCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->received.count();
}

void DevServer::clearRequests() {
    std::lock_guard lock(m_state->mutex);
    m_state->received.clear();
}

void DevServer::keepRequests(size_t bound) {
    std::lock_guard lock(m_state->mutex);
    m_state->received.keep(bound);
}

} // namespace devserver
