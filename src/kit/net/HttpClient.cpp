#include "kit/net/HttpClient.h"

#include "kit/base/AppContext.h"
#include "kit/base/LoopThread.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/net/HttpCookieStorage.h"
#include "kit/net/UrlCache.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace kit {

namespace {

constexpr int MaxRedirects = 16;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
}

HttpError errorFor(CURLcode code, const char* detail) {
    HttpError error;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        error.code = HttpError::TimedOut;
        break;
    case CURLE_URL_MALFORMAT:
        error.code = HttpError::BadUrl;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        error.code = HttpError::UnsupportedUrl;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        error.code = HttpError::CannotFindHost;
        break;
    case CURLE_COULDNT_CONNECT:
        error.code = HttpError::CannotConnectToHost;
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        error.code = HttpError::TooManyRedirects;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        error.code = HttpError::ServerCertificateUntrusted;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        error.code = HttpError::SecureConnectionFailed;
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        error.code = HttpError::NetworkConnectionLost;
        break;
    case CURLE_BAD_CONTENT_ENCODING:
        error.code = HttpError::CannotDecodeContentData;
        break;
    default:
        error.code = HttpError::Unknown;
        break;
    }
    error.description = curl_easy_strerror(code);
    if (detail && *detail) {
        error.description += ": ";
        error.description += detail;
    }
    return error;
}

HttpError bodyTooLargeError(size_t limit) {
    HttpError error;
    error.code = HttpError::DataLengthExceedsMaximum;
    error.description = "The reply is larger than " + std::to_string(limit) + " bytes.";
    return error;
}

// Headers that say nothing of the user or the app, so a redirect to another server may keep them.
bool isNeutralHeader(std::string_view name) {
    for (std::string_view neutral : {"User-Agent", "Accept", "Accept-Language", "Content-Type"}) {
        if (equalsIgnoringCase(name, neutral)) {
            return true;
        }
    }
    return false;
}

// Where a redirect of the request goes and how: 303, and 301/302 after a POST, ask anew with GET
// and no body (as browsers do); 307/308 repeat the method and body. A redirect that leaves the
// request's scheme, host and port takes only the neutral headers along, never the app's own
// ("usersign", "sign", device and login headers, cookies or credentials set by hand).
HttpRequest redirectedRequest(const HttpRequest& from, const std::string& target, long status) {
    HttpRequest next = from;
    next.url = target;
    bool toGet =
        from.method != "HEAD" && (status == 303 || ((status == 301 || status == 302) && from.method == "POST"));
    if (toGet) {
        next.method = "GET";
        next.body.clear();
        std::erase_if(next.headers, [](const auto& header) {
            return equalsIgnoringCase(header.first, "Content-Type") ||
                   equalsIgnoringCase(header.first, "Content-Length");
        });
    }
    std::string origin = originOfURL(from.url);
    if (origin.empty() || origin != originOfURL(target)) {
        std::erase_if(next.headers, [](const auto& header) { return !isNeutralHeader(header.first); });
    }
    return next;
}

HttpError bodyFileError(int code, const std::filesystem::path& path, int cause) {
    HttpError error;
    error.code = code;
    error.description = std::string(code == HttpError::CannotCreateFile ? "The reply's file could not be made: "
                                                                        : "The reply could not be written: ") +
                        path.string() + ": " + std::strerror(cause);
    return error;
}

HttpError bodyFileGoneError(const std::filesystem::path& path) {
    HttpError error;
    error.code = HttpError::CannotWriteToFile;
    error.description = "The reply's file was removed or replaced while it was written: " + path.string();
    return error;
}

HttpError timedOutError() {
    HttpError error;
    error.code = HttpError::TimedOut;
    error.description = "The request timed out.";
    return error;
}

void fillContentType(HttpResponse& response) {
    std::string contentType = response.header("Content-Type");
    std::string_view rest = contentType;
    auto semicolon = rest.find(';');
    response.mimeType = asciiLower(std::string(trimmed(rest.substr(0, semicolon))));
    while (semicolon != std::string_view::npos) {
        rest = rest.substr(semicolon + 1);
        semicolon = rest.find(';');
        std::string_view parameter = trimmed(rest.substr(0, semicolon));
        if (parameter.size() > 8 && equalsIgnoringCase(parameter.substr(0, 8), "charset=")) {
            std::string_view value = parameter.substr(8);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            response.textEncodingName = asciiLower(std::string(value));
        }
    }
}

std::string quotedFormName(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '"') {
            result += "%22";
        } else if (c == '\r') {
            result += "%0D";
        } else if (c == '\n') {
            result += "%0A";
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return {};
}

MultipartBody makeMultipartBody(const std::vector<std::pair<std::string, std::string>>& fields,
                                const std::vector<MultipartPart>& files, std::string boundary) {
    if (boundary.empty()) {
        std::random_device random;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%08x%08x", random(), random());
        boundary = std::string("Boundary+") + hex;
    }
    MultipartBody result;
    result.contentType = "multipart/form-data; boundary=" + boundary;
    for (const auto& [name, value] : fields) {
        result.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quotedFormName(name) +
                       "\"\r\n\r\n" + value + "\r\n";
    }
    for (const auto& part : files) {
        result.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quotedFormName(part.name) +
                       "\"; filename=\"" + quotedFormName(part.fileName) + "\"\r\nContent-Type: " +
                       (part.contentType.empty() ? std::string("application/octet-stream") : part.contentType) +
                       "\r\n\r\n";
        result.body += part.data;
        result.body += "\r\n";
    }
    result.body += "--" + boundary + "--\r\n";
    return result;
}

struct HttpTask::State {
    enum class Phase { Running, Finished, Cancelled };

    HttpRequest request;
    HttpCallbacks callbacks;
    Phase phase = Phase::Running;
    std::weak_ptr<HttpClient::Impl> client;
    // What goes on the wire now: the request, or where its redirects led.
    HttpRequest hop;
    int redirects = 0;
    // Set at the end of a redirect's head: its status and the absolute URL it names (empty when the
    // Location cannot be read as an address).
    bool redirected = false;
    std::string redirectTarget;
    long redirectStatus = 0;

    // The transfer on the wire; empty once it ended (or when served from the cache).
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::array<char, CURL_ERROR_SIZE> errorText{};
    LoopTaskId timeoutTimer = 0;
    double lastActivity = 0;

    HttpHeaders receivedHeaders;
    bool responseBuilt = false;
    HttpResponse response;
    std::string body;
    // The request's bodyFile while the body is written to it, and whether it is still this
    // request's to remove (until onFinish hands it over).
    int bodyFd = -1;
    bool ownsBodyFile = false;
    // Which file that is: its path may come to name another one (or none) while the body is written.
    dev_t bodyFileDevice = 0;
    ino_t bodyFileInode = 0;
    size_t bodyBytes = 0;
    // The body outgrew the request's maxBodyBytes and the transfer was stopped.
    bool bodyTooLarge = false;
    // Writing the body to its file failed (a full disk) and the transfer was stopped.
    int bodyWriteErrno = 0;

    ~State() {
        releaseTransfer();
        discardBodyFile();
    }

    // Ends the transfer's handle and its header list.
    void releaseTransfer();

    // Makes the request's bodyFile; false (with errno) when it cannot be made as asked.
    bool openBodyFile() {
        bodyFd = ::open(request.bodyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        ownsBodyFile = bodyFd >= 0;
        struct stat opened {};
        if (ownsBodyFile && ::fstat(bodyFd, &opened) == 0) {
            bodyFileDevice = opened.st_dev;
            bodyFileInode = opened.st_ino;
        }
        return ownsBodyFile;
    }

    // Whether the request's bodyFile path still names the file being written (a cleared folder
    // takes the file away; another writer may have put its own file there since).
    bool bodyFileInPlace() const {
        struct stat atPath {};
        return ::lstat(request.bodyFile.c_str(), &atPath) == 0 && atPath.st_dev == bodyFileDevice &&
               atPath.st_ino == bodyFileInode;
    }

    // The body of a new response (after an interim one) starts again from nothing. An empty file is
    // left as it is: cutting a file, even to the length it has, makes the file system write it out
    // early when it is closed, which would double what a small body costs.
    void restartBody() {
        body.clear();
        bool written = std::exchange(bodyBytes, 0) > 0;
        if (bodyFd >= 0 && written && (::ftruncate(bodyFd, 0) != 0 || ::lseek(bodyFd, 0, SEEK_SET) != 0)) {
            bodyWriteErrno = errno;
        }
    }

    bool appendBody(std::string_view chunk) {
        bodyBytes += chunk.size();
        if (bodyFd < 0) {
            body.append(chunk);
            return true;
        }
        while (!chunk.empty()) {
            ssize_t written = ::write(bodyFd, chunk.data(), chunk.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                bodyWriteErrno = written < 0 ? errno : ENOSPC;
                return false;
            }
            chunk.remove_prefix(size_t(written));
        }
        return true;
    }

    // The whole body is in its file; false (with errno) when the file could not be closed.
    bool closeBodyFile() {
        if (bodyFd < 0) {
            return true;
        }
        bool closed = ::close(std::exchange(bodyFd, -1)) == 0;
        if (!closed) {
            bodyWriteErrno = errno;
        }
        return closed;
    }

    // A body that will not be delivered leaves nothing on disk, and takes nothing else with it.
    void discardBodyFile() {
        if (bodyFd >= 0) {
            ::close(std::exchange(bodyFd, -1));
        }
        if (std::exchange(ownsBodyFile, false) && bodyFileInPlace()) {
            ::unlink(request.bodyFile.c_str());
        }
    }
};

HttpTask::HttpTask(std::shared_ptr<State> state) : m_state(std::move(state)) {}

HttpTask::~HttpTask() = default;

bool HttpTask::isRunning() const {
    return m_state->phase == State::Phase::Running;
}

bool HttpTask::isCancelled() const {
    return m_state->phase == State::Phase::Cancelled;
}

const HttpRequest& HttpTask::request() const {
    return m_state->request;
}

struct HttpClient::Impl : std::enable_shared_from_this<Impl> {
    using StatePtr = std::shared_ptr<HttpTask::State>;
    using Phase = HttpTask::State::Phase;

    RunLoop& loop;
    CURLM* multi = nullptr;
    int timerFd = -1;
    // Monotonic nanoseconds; 0: none. What curl asked for, and what the timer is set to.
    int64_t curlDeadlineNs = 0;
    int64_t armedNs = 0;
    LoopTaskId soonTask = 0;
    LoopTaskId timerWatch = 0;
    std::map<curl_socket_t, LoopTaskId> sockets;
    std::unordered_map<CURL*, StatePtr> running;
    std::shared_ptr<UrlCache> cache;
    std::shared_ptr<HttpCookieStorage> cookies;
    std::string userAgent;
    // Requests whose end is posted to the loop but not yet delivered: off the wire, so not in
    // `running`, while their callbacks are still to be called.
    std::unordered_map<HttpTask::State*, std::weak_ptr<HttpTask::State>> delivering;
    // Grows with every request put on the wire or taken off it and every piece of a reply received,
    // but for the periodic ones.
    uint64_t progress = 0;

    void noteProgress(const HttpTask::State& state) {
        if (!state.request.periodic) {
            ++progress;
        }
    }

    explicit Impl(RunLoop& runLoop) : loop(runLoop) {
        initCurlOnce();
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        // curl's own timers (connection progress, resolver polling) run on real time, so a test on a
        // manual clock still makes progress; the request time-outs are loop timers (see start()).
        timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        timerWatch = loop.watch(timerFd, FdEvent::Read, [this](unsigned) {
            uint64_t expirations = 0;
            [[maybe_unused]] ssize_t ignored = ::read(timerFd, &expirations, sizeof expirations);
            armedNs = 0;
            if (curlDeadlineNs == 0) {
                return; // curl withdrew the deadline after it was armed
            }
            if (monotonicNs() < curlDeadlineNs) {
                armTimer(curlDeadlineNs); // curl moved the deadline later after it was armed
                return;
            }
            curlDeadlineNs = 0;
            drive(CURL_SOCKET_TIMEOUT, 0);
        });
    }

    ~Impl() {
        // The callbacks of a request still on the wire often hold the owner of its task (a request
        // keeps itself alive that way), so they are dropped here, after the client is quiet: kept,
        // owner, task and callbacks would outlive the app as a cycle.
        std::vector<HttpCallbacks> dropped;
        for (auto& [easy, state] : running) {
            state->phase = Phase::Cancelled;
            dropped.push_back(std::move(state->callbacks));
            state->callbacks = {};
            endTransfer(*state, false);
            state->discardBodyFile();
        }
        running.clear();
        // An end posted but not delivered holds its callbacks the same way.
        for (auto& [key, weakState] : delivering) {
            if (auto state = weakState.lock(); state && state->phase == Phase::Running) {
                state->phase = Phase::Cancelled;
                dropped.push_back(std::move(state->callbacks));
                state->callbacks = {};
                state->discardBodyFile();
            }
        }
        delivering.clear();
        for (auto& [socket, watch] : sockets) {
            loop.unwatch(watch);
        }
        loop.unwatch(timerWatch);
        if (soonTask != 0) {
            loop.cancel(soonTask);
        }
        ::close(timerFd);
        curl_multi_cleanup(multi);
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* userp, void*) {
        auto* self = static_cast<Impl*>(userp);
        auto found = self->sockets.find(socket);
        if (what == CURL_POLL_REMOVE) {
            if (found != self->sockets.end()) {
                self->loop.unwatch(found->second);
                self->sockets.erase(found);
            }
            return 0;
        }
        unsigned events = 0;
        if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) {
            events |= FdEvent::Read;
        }
        if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) {
            events |= FdEvent::Write;
        }
        if (found != self->sockets.end()) {
            self->loop.updateWatch(found->second, events);
        } else {
            self->sockets[socket] = self->loop.watch(socket, events, [self, socket](unsigned ready) {
                int flags = 0;
                if (ready & FdEvent::Read) {
                    flags |= CURL_CSELECT_IN;
                }
                if (ready & FdEvent::Write) {
                    flags |= CURL_CSELECT_OUT;
                }
                if (ready & FdEvent::Error) {
                    flags |= CURL_CSELECT_ERR;
                }
                self->drive(socket, flags);
            });
        }
        return 0;
    }

    // curl moves its deadline several times per transfer, and setting a timer is a costly call
    // (on a virtual machine above all): the timer is set again only when the deadline comes earlier
    // than the one it holds; a firing before curl's deadline, or after curl withdrew it, sets it
    // again or does nothing.
    static int onTimer(CURLM*, long timeoutMs, void* userp) {
        auto* self = static_cast<Impl*>(userp);
        if (timeoutMs < 0) {
            self->curlDeadlineNs = 0;
            return 0;
        }
        if (timeoutMs == 0) {
            // "At once" (every new transfer asks it): the loop's next turn, with no timer to set.
            self->curlDeadlineNs = 0;
            if (self->soonTask == 0) {
                self->soonTask = self->loop.schedule(0, [self] {
                    self->soonTask = 0;
                    self->drive(CURL_SOCKET_TIMEOUT, 0);
                });
            }
            return 0;
        }
        self->curlDeadlineNs = self->monotonicNs() + timeoutMs * 1000000L;
        if (self->armedNs == 0 || self->curlDeadlineNs < self->armedNs) {
            self->armTimer(self->curlDeadlineNs);
        }
        return 0;
    }

    static int64_t monotonicNs() {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000000000L + now.tv_nsec;
    }

    void armTimer(int64_t deadlineNs) {
        itimerspec deadline{};
        deadline.it_value.tv_sec = static_cast<time_t>(deadlineNs / 1000000000L);
        deadline.it_value.tv_nsec = static_cast<long>(deadlineNs % 1000000000L);
        ::timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &deadline, nullptr);
        armedNs = deadlineNs;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* userp) {
        auto* state = static_cast<HttpTask::State*>(userp);
        std::string_view line(data, size * count);
        if (line.substr(0, 5) == "HTTP/") {
            // A new response begins (after a redirect or an interim reply): only the last one counts.
            state->receivedHeaders.clear();
            state->restartBody();
        } else if (trimmed(line).empty() && takeRedirect(*state)) {
            return 0; // its body is not wanted: the transfer stops and followRedirect() takes over
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            state->receivedHeaders.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                                std::string(trimmed(line.substr(colon + 1))));
        }
        return size * count;
    }

    // At the end of a head: whether it redirects (to an address that may not be followable).
    static bool takeRedirect(HttpTask::State& state) {
        long status = 0;
        curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
        if ((status < 301 || status > 303) && status != 307 && status != 308) {
            return false;
        }
        auto location = std::find_if(state.receivedHeaders.begin(), state.receivedHeaders.end(),
                                     [](const auto& header) { return equalsIgnoringCase(header.first, "Location"); });
        if (location == state.receivedHeaders.end() || location->second.empty()) {
            return false;
        }
        char* current = nullptr;
        curl_easy_getinfo(state.easy, CURLINFO_EFFECTIVE_URL, &current);
        std::optional<std::string> target = resolvedURL(current ? current : state.hop.url, location->second);
        state.redirected = true;
        state.redirectTarget = target.value_or(std::string());
        state.redirectStatus = status;
        return true;
    }

    // `reference` (absolute, or relative to `base`) as an absolute URL; nothing when it cannot be read.
    // Read as leniently as curl's own following read it: a raw space or a byte beyond ASCII, as some
    // servers write them, goes out percent-encoded.
    static std::optional<std::string> resolvedURL(const std::string& base, const std::string& reference) {
        CURLU* url = curl_url();
        std::optional<std::string> resolved;
        char* text = nullptr;
        if (curl_url_set(url, CURLUPART_URL, base.c_str(), CURLU_PATH_AS_IS) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_URL, reference.c_str(),
                         CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE | CURLU_URLENCODE) ==
                CURLUE_OK &&
            curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
            resolved = text;
        }
        curl_free(text);
        curl_url_cleanup(url);
        return resolved;
    }

    // Redirects are followed here rather than by curl, which would send the request's own headers
    // to whichever server the redirect names.
    void followRedirect(const StatePtr& state) {
        std::string target = std::move(state->redirectTarget);
        state->redirectTarget.clear();
        state->redirected = false;
        endTransfer(*state, true);
        HttpError error;
        if (++state->redirects > MaxRedirects) {
            error.code = HttpError::TooManyRedirects;
            error.description = "Too many redirects.";
        } else if (std::string scheme = schemeOfURL(target);
                   (scheme != "http" && scheme != "https") || hasAmbiguousAuthority(target)) {
            // "data:", "file:", an unreadable Location: nothing this client can go to.
            error.code = HttpError::UnsupportedUrl;
            error.description = "A redirect to an unsupported address.";
        } else {
            state->hop = redirectedRequest(state->hop, target, state->redirectStatus);
            state->receivedHeaders.clear();
            state->restartBody();
            startTransfer(state);
            return;
        }
        state->discardBodyFile();
        failLater(state, error);
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* userp) {
        auto* state = static_cast<HttpTask::State*>(userp);
        auto client = state->client.lock();
        if (!client) {
            return 0;
        }
        StatePtr self = client->running.at(state->easy);
        client->buildResponse(self);
        std::string_view chunk(data, size * count);
        const size_t limit = state->request.maxBodyBytes;
        if (state->response.expectedContentLength > int64_t(limit) || state->bodyBytes + chunk.size() > limit) {
            // Returning short stops the transfer; collectFinished() tells why.
            state->bodyTooLarge = true;
            return 0;
        }
        if (!state->appendBody(chunk)) {
            return 0;
        }
        state->lastActivity = client->loop.now();
        client->noteProgress(*state);
        if (state->callbacks.onData) {
            client->loop.post([self, piece = std::string(chunk)] {
                if (self->phase == Phase::Running && self->callbacks.onData) {
                    self->callbacks.onData(piece);
                }
            });
        }
        return size * count;
    }

    // The head of the final response, posted once, before its first piece of data.
    void buildResponse(const StatePtr& state) {
        if (state->responseBuilt) {
            return;
        }
        state->responseBuilt = true;
        HttpResponse& response = state->response;
        long status = 0;
        curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &status);
        response.statusCode = static_cast<int>(status);
        char* effectiveUrl = nullptr;
        curl_easy_getinfo(state->easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
        response.url = effectiveUrl ? effectiveUrl : state->request.url;
        response.headers = state->receivedHeaders;
        fillContentType(response);
        std::string length = response.header("Content-Length");
        if (!length.empty() && length.size() < 19 && std::all_of(length.begin(), length.end(), ::isdigit)) {
            response.expectedContentLength = std::stoll(length);
            // The body grows once rather than chunk by chunk; a claim beyond the limit reserves
            // nothing, as the first piece of data ends the transfer.
            if (state->bodyFd < 0 && response.expectedContentLength <= int64_t(state->request.maxBodyBytes)) {
                state->body.reserve(static_cast<size_t>(response.expectedContentLength));
            }
        }
        if (state->callbacks.onResponse) {
            loop.post([state] {
                if (state->phase == Phase::Running && state->callbacks.onResponse) {
                    state->callbacks.onResponse(state->response);
                }
            });
        }
    }

    void drive(curl_socket_t socket, int flags) {
        auto keepAlive = shared_from_this();
        int stillRunning = 0;
        curl_multi_socket_action(multi, socket, flags, &stillRunning);
        collectFinished();
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            auto found = running.find(message->easy_handle);
            if (found == running.end()) {
                continue;
            }
            StatePtr state = found->second;
            CURLcode result = message->data.result;
            if (state->redirected) {
                followRedirect(state);
            } else if (result == CURLE_OK && state->closeBodyFile() && state->bodyWriteErrno == 0) {
                buildResponse(state);
                storeInCache(*state);
                endTransfer(*state, true);
                deliverLater(state, [state] { deliverFinish(state); });
            } else {
                HttpError error =
                    state->bodyTooLarge ? bodyTooLargeError(state->request.maxBodyBytes)
                    : state->bodyWriteErrno != 0
                        ? bodyFileError(HttpError::CannotWriteToFile, state->request.bodyFile, state->bodyWriteErrno)
                        : errorFor(result, state->errorText.data());
                state->body = {};
                state->discardBodyFile();
                endTransfer(*state, true);
                failLater(state, error);
            }
        }
    }

    // Every request's end (its answer or its failure) reaches the loop through here, so that a
    // client ended before the loop delivers it drops its callbacks as it drops those on the wire.
    void deliverLater(const StatePtr& state, std::function<void()> deliver) {
        delivering.emplace(state.get(), state);
        loop.post([weakSelf = weak_from_this(), key = state.get(), deliver = std::move(deliver)] {
            if (auto self = weakSelf.lock()) {
                self->delivering.erase(key);
            }
            deliver();
        });
    }
    void failLater(const StatePtr& state, const HttpError& error) {
        deliverLater(state, [state, error] { deliverFail(state, error); });
    }

    static void deliverFinish(const StatePtr& state) {
        if (state->phase != Phase::Running) {
            return;
        }
        // Checked as the file is handed over: a folder cleared at any time before this took the
        // body with it, and what the path names now, if anything, is someone else's.
        if (!state->request.bodyFile.empty() && !state->bodyFileInPlace()) {
            state->ownsBodyFile = false;
            deliverFail(state, bodyFileGoneError(state->request.bodyFile));
            return;
        }
        state->phase = Phase::Finished;
        state->ownsBodyFile = false; // the caller's from now on
        auto callbacks = std::move(state->callbacks);
        if (callbacks.onFinish) {
            callbacks.onFinish(state->response, std::move(state->body));
        }
    }

    static void deliverFail(const StatePtr& state, const HttpError& error) {
        state->discardBodyFile();
        if (state->phase != Phase::Running) {
            return;
        }
        state->phase = Phase::Finished;
        auto callbacks = std::move(state->callbacks);
        if (callbacks.onFail) {
            callbacks.onFail(error);
        }
    }

    static bool goesThroughCache(const HttpRequest& request) { return request.useCache && request.bodyFile.empty(); }

    void storeInCache(const HttpTask::State& state) {
        if (cache && goesThroughCache(state.request)) {
            cache->storeResponse(state.request, state.response, state.body);
        }
    }

    // Takes the transfer off the wire (never from inside a curl callback).
    void endTransfer(HttpTask::State& state, bool forget) {
        if (state.timeoutTimer) {
            loop.cancel(state.timeoutTimer);
            state.timeoutTimer = 0;
        }
        if (state.easy) {
            curl_multi_remove_handle(multi, state.easy);
            if (forget) {
                running.erase(state.easy);
                noteProgress(state);
            }
        }
        state.releaseTransfer();
    }

    void cancel(const StatePtr& state) {
        state->phase = Phase::Cancelled;
        state->callbacks = {};
        if (state->easy) {
            endTransfer(*state, true);
        }
        state->discardBodyFile();
    }

    bool serveFromCache(const StatePtr& state) {
        if (!cache || !goesThroughCache(state->request)) {
            return false;
        }
        auto cached = cache->cachedResponse(state->request);
        if (!cached) {
            return false;
        }
        state->response = std::move(cached->response);
        state->body = std::move(cached->body);
        state->responseBuilt = true;
        deliverLater(state, [state] {
            if (state->phase == Phase::Running && state->callbacks.onResponse) {
                state->callbacks.onResponse(state->response);
            }
            if (state->phase == Phase::Running && state->callbacks.onData && !state->body.empty()) {
                state->callbacks.onData(state->body);
            }
            deliverFinish(state);
        });
        return true;
    }

    void start(const StatePtr& state) {
        if (hasAmbiguousAuthority(state->request.url)) {
            HttpError error;
            error.code = HttpError::BadUrl;
            error.description = "The address names its server in a way readers differ on.";
            failLater(state, error);
            return;
        }
        if (serveFromCache(state)) {
            return;
        }
        if (!state->request.bodyFile.empty() && !state->openBodyFile()) {
            HttpError error = bodyFileError(HttpError::CannotCreateFile, state->request.bodyFile, errno);
            failLater(state, error);
            return;
        }
        state->hop = state->request;
        startTransfer(state);
    }

    void startTransfer(const StatePtr& state) {
        const HttpRequest& request = state->hop;
        CURL* easy = curl_easy_init();
        if (!easy) {
            HttpError error;
            error.description = "The request could not be created.";
            failLater(state, error);
            return;
        }
        state->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // The path goes out as given: curl would otherwise drop "." and ".." segments, and with them
        // the pairs of a path form.
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorText.data());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, state.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
        if (cookies) {
            curl_easy_setopt(easy, CURLOPT_SHARE, cookies->shareHandle());
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        }
        if (!userAgent.empty() && !hasHeader(request.headers, "User-Agent")) {
            curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
        }
        applyMethod(easy, request);
        for (const auto& [name, value] : request.headers) {
            // "Name;" is curl's way to send a header with an empty value (the app sends an empty
            // "usersign" when nobody is logged in).
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            state->headerList = curl_slist_append(state->headerList, line.c_str());
        }
        if (!hasHeader(request.headers, "Expect")) {
            state->headerList = curl_slist_append(state->headerList, "Expect:");
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->headerList);

        running[easy] = state;
        noteProgress(*state);
        state->lastActivity = loop.now();
        armTimeout(state, request.timeoutSeconds);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            endTransfer(*state, true);
            HttpError error;
            error.description = "The request could not be started.";
            failLater(state, error);
        }
    }

    static void applyMethod(CURL* easy, const HttpRequest& request) {
        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            return;
        }
        if (request.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            return;
        }
        if (request.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
        }
    }

    // The time-out is the longest the request may stay without news, measured on the loop's clock.
    void armTimeout(const StatePtr& state, double seconds) {
        if (seconds <= 0) {
            return;
        }
        std::weak_ptr<HttpTask::State> weakState = state;
        std::weak_ptr<Impl> weakSelf = weak_from_this();
        state->timeoutTimer = loop.schedule(seconds, [weakState, weakSelf, seconds] {
            auto state = weakState.lock();
            auto self = weakSelf.lock();
            if (!state || !self || state->phase != Phase::Running) {
                return;
            }
            state->timeoutTimer = 0;
            double idle = self->loop.now() - state->lastActivity;
            if (idle + 1e-9 < seconds) {
                self->armTimeout(state, seconds - idle);
                return;
            }
            self->endTransfer(*state, true);
            deliverFail(state, timedOutError());
        });
    }
};

void HttpTask::State::releaseTransfer() {
    if (easy) {
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    if (headerList) {
        curl_slist_free_all(headerList);
        headerList = nullptr;
    }
}

void HttpTask::cancel() {
    if (m_state->phase != State::Phase::Running) {
        return;
    }
    if (auto client = m_state->client.lock()) {
        client->cancel(m_state);
    } else {
        m_state->phase = State::Phase::Cancelled;
        m_state->callbacks = {};
        m_state->discardBodyFile();
    }
}

HttpClient::HttpClient(RunLoop& loop) : m_impl(std::make_shared<Impl>(loop)) {}

HttpClient::~HttpClient() = default;

std::shared_ptr<HttpClient> HttpClient::shared() {
    auto& context = AppContext::current();
    return context.shared<HttpClient>([&] {
        auto client = std::make_shared<HttpClient>(context.loop());
        client->setCache(UrlCache::shared());
        client->setCookieStorage(HttpCookieStorage::shared());
        return client;
    });
}

RunLoop& HttpClient::loop() const {
    return m_impl->loop;
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, HttpCallbacks callbacks) {
    expectLoopThread(m_impl->loop, "HttpClient::send");
    auto state = std::make_shared<HttpTask::State>();
    state->request = std::move(request);
    state->callbacks = std::move(callbacks);
    state->client = m_impl;
    m_impl->start(state);
    return std::make_shared<HttpTask>(state);
}

std::shared_ptr<HttpTask> HttpClient::sendMultipart(std::string url, HttpHeaders headers,
                                                    std::vector<std::pair<std::string, std::string>> fields,
                                                    std::vector<MultipartPart> files,
                                                    std::set<std::string> acceptableContentTypes,
                                                    JsonCompletion completion, double timeoutSeconds) {
    MultipartBody multipart = makeMultipartBody(fields, files);
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.headers.emplace_back("Content-Type", multipart.contentType);
    request.body = std::move(multipart.body);
    request.timeoutSeconds = timeoutSeconds;
    request.useCache = false;

    auto shared = std::make_shared<JsonCompletion>(std::move(completion));
    HttpCallbacks callbacks;
    callbacks.onFinish = [shared, acceptable = std::move(acceptableContentTypes)](const HttpResponse& response,
                                                                                  std::string body) {
        HttpError error;
        if (response.statusCode < 200 || response.statusCode > 299) {
            error.code = HttpError::BadServerResponse;
            error.description = "Request failed with status " + std::to_string(response.statusCode);
        } else if (!acceptable.empty() && acceptable.count(response.mimeType) == 0) {
            error.code = HttpError::CannotDecodeContentData;
            error.description = "Unacceptable content type: " + response.mimeType;
        } else if (auto json = parseValue(body)) {
            (*shared)(std::move(json), std::nullopt);
            return;
        } else {
            error.code = HttpError::CannotParseResponse;
            error.description = "The reply is not JSON.";
        }
        (*shared)(std::nullopt, error);
    };
    callbacks.onFail = [shared](const HttpError& error) {
        (*shared)(std::nullopt, error);
    };
    return send(std::move(request), std::move(callbacks));
}

void HttpClient::setCache(std::shared_ptr<UrlCache> cache) {
    m_impl->cache = std::move(cache);
}

void HttpClient::setCookieStorage(std::shared_ptr<HttpCookieStorage> cookies) {
    m_impl->cookies = std::move(cookies);
}

std::shared_ptr<UrlCache> HttpClient::cache() const {
    return m_impl->cache;
}

void HttpClient::setUserAgent(std::string userAgent) {
    m_impl->userAgent = std::move(userAgent);
}

size_t HttpClient::runningCount() const {
    return m_impl->running.size();
}

uint64_t HttpClient::progressCount() const {
    return m_impl->progress;
}

} // namespace kit
