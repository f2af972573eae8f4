#pragma once
// The app's HTTP stack: requests run inside the main RunLoop (libcurl's multi interface on the
// loop's descriptors, no thread of its own) and every callback arrives on that loop. Used by the
// app's request class, the statistics uploads, the image loader and the multipart uploads.
//
// Behaviour the app relies on:
// - a request that does not finish within its time-out (idle time measured on the loop's clock)
//   fails with HttpError::TimedOut, also when a test drives a manual clock;
// - a body longer than its request's `maxBodyBytes` (or announced so) fails with
//   HttpError::DataLengthExceedsMaximum as soon as that shows, and is not kept;
// - redirects are followed, and only the last response's head and body are delivered; a redirect
//   to another scheme, host or port takes none of the request's own headers along (only
//   User-Agent, Accept, Accept-Language and Content-Type), so a sign or a cookie set by the app
//   never reaches a server it was not meant for; a Location is read as leniently as servers write
//   it (a raw space is sent percent-encoded), and one that names no http(s) address ("data:",
//   "file:", unreadable) fails with HttpError::UnsupportedUrl;
// - an address whose server readers differ on (a "\" or "%" in it, or no "://" before it; see
//   kit::hasAmbiguousAuthority) fails with HttpError::BadUrl and is never sent;
// - a 4xx/5xx reply is a response with a body, not an error;
// - after HttpTask::cancel() (or the client's destruction) no callback of that task ever runs;
// - every task ends with exactly one of onFinish or onFail;
// - GET replies go through the installed UrlCache (see UrlCache.h) when the request allows it;
// - a request with a `bodyFile` writes its body to that file as it arrives, never holding it in
//   memory, and leaves no file behind when it fails or is cancelled; a file removed or replaced
//   while its body was written is a failure, and whatever stands at the path then is left alone.
//
// One shared client per running app: `HttpClient::shared()` (kept in AppContext, created on first
// use on the app's loop, with the shared UrlCache installed).

#include "kit/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class RunLoop;
class HttpCookieStorage;
class UrlCache;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// How long a reply's body may be, by what is done with it.
namespace HttpBodyLimit {
// Replies the app parses (JSON, property lists): none comes near this; a server that sent more
// would have the app hold, parse and lay out all of it.
inline constexpr size_t Parsed = 4 * 1024 * 1024;
// Web pages, laid out whole by the page view: a page with pictures written into it runs to a few MB.
inline constexpr size_t Page = 16 * 1024 * 1024;
// Pictures, whose decoding is bounded by itself (ImageLoader::MaxDecodedPixels): what real ones
// weigh, camera JPEGs and long PNGs of 5-30 MB.
inline constexpr size_t Picture = 48 * 1024 * 1024;
} // namespace HttpBodyLimit

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers; // sent in this order
    std::string body;
    double timeoutSeconds = 10;
    // false: neither read from nor stored into the URL cache.
    bool useCache = true;
    // A longer body fails with HttpError::DataLengthExceedsMaximum.
    size_t maxBodyBytes = HttpBodyLimit::Parsed;
    // When set, the body goes to a new file at this path as it arrives (a big picture never sits in
    // memory whole): created private, never over a file that is there nor through a link
    // (HttpError::CannotCreateFile). onFinish then gets an empty body and the file is the caller's;
    // a request that fails, outgrows maxBodyBytes or is cancelled removes it. When the file is
    // removed or replaced before the body is whole, the request fails with
    // HttpError::CannotWriteToFile. Such a request is neither read from nor stored into the URL cache.
    std::filesystem::path bodyFile;
    // The app sends it again and again on a clock of its own (the statistics upload), whatever the
    // person does and however its last one ended: its traffic is no sign that anything a person
    // waits for is on its way (see progressCount).
    bool periodic = false;
};

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;          // of the last response, in the order received
    std::string mimeType;         // Content-Type without parameters, lower case
    std::string textEncodingName; // the charset parameter, lower case; empty when none
    std::string url;              // final URL, after redirects
    int64_t expectedContentLength = -1;

    // The first header of that name, compared case-insensitively; empty when missing.
    std::string header(std::string_view name) const;
};

struct HttpError {
    // The error domain and codes the app's error handling compares against.
    static constexpr const char* UrlDomain = "NSURLErrorDomain";
    static constexpr int Unknown = -1;
    static constexpr int Cancelled = -999;
    static constexpr int BadUrl = -1000;
    static constexpr int TimedOut = -1001;
    static constexpr int UnsupportedUrl = -1002;
    static constexpr int CannotFindHost = -1003;
    static constexpr int CannotConnectToHost = -1004;
    static constexpr int NetworkConnectionLost = -1005;
    static constexpr int TooManyRedirects = -1007;
    static constexpr int NotConnectedToInternet = -1009;
    static constexpr int BadServerResponse = -1011;
    static constexpr int CannotDecodeContentData = -1016;
    static constexpr int CannotParseResponse = -1017;
    static constexpr int DataLengthExceedsMaximum = -1103;
    static constexpr int SecureConnectionFailed = -1200;
    static constexpr int ServerCertificateUntrusted = -1202;
    static constexpr int CannotCreateFile = -3000;
    static constexpr int CannotWriteToFile = -3003;

    std::string domain = UrlDomain;
    int code = Unknown;
    std::string description;
};

struct HttpCallbacks {
    // The head of the final response, once, before any data. Optional.
    std::function<void(const HttpResponse&)> onResponse;
    // Pieces of the body as they arrive. Optional; the whole body also comes with onFinish (or in
    // the request's bodyFile).
    std::function<void(std::string_view chunk)> onData;
    std::function<void(const HttpResponse&, std::string body)> onFinish;
    std::function<void(const HttpError&)> onFail;
};

// A running (or ended) request. Holding it is optional: a running request keeps itself alive until
// it ends. cancel() stops it at once; no callback of it runs afterwards (calling it twice, or after
// the end, does nothing).
class HttpTask {
public:
    struct State;
    explicit HttpTask(std::shared_ptr<State> state);
    ~HttpTask();
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    void cancel();
    bool isRunning() const;
    bool isCancelled() const;
    const HttpRequest& request() const;

    const std::shared_ptr<State>& state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

// One file part of a multipart form post (an avatar, a seller picture).
struct MultipartPart {
    std::string name;
    std::string fileName;
    std::string contentType; // e.g. "image/jpeg"
    std::string data;
};

// A multipart/form-data body: the text fields in order, then the file parts.
struct MultipartBody {
    std::string contentType; // "multipart/form-data; boundary=..."
    std::string body;
};
MultipartBody makeMultipartBody(const std::vector<std::pair<std::string, std::string>>& fields,
                                const std::vector<MultipartPart>& files, std::string boundary = {});

class HttpClient {
public:
    // The body a request takes unless it says otherwise: a reply the app parses.
    static constexpr size_t MaxBodyBytes = HttpBodyLimit::Parsed;

    explicit HttpClient(RunLoop& loop);
    // Cancels every running request without calling anyone.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The running app's client, on the app's loop, with UrlCache::shared() installed.
    static std::shared_ptr<HttpClient> shared();

    RunLoop& loop() const;

    std::shared_ptr<HttpTask> send(HttpRequest request, HttpCallbacks callbacks);

    // Posts a multipart form and reads the reply as JSON. The reply's MIME type must be one of
    // `acceptableContentTypes` (empty: any), so servers that label JSON "text/html" can be allowed.
    // A non-2xx status, an unacceptable type or a body that is not JSON gives an error
    // (BadServerResponse, CannotDecodeContentData, CannotParseResponse); transport errors as send().
    using JsonCompletion = std::function<void(std::optional<Value> json, std::optional<HttpError> error)>;
    std::shared_ptr<HttpTask> sendMultipart(std::string url, HttpHeaders headers,
                                            std::vector<std::pair<std::string, std::string>> fields,
                                            std::vector<MultipartPart> files,
                                            std::set<std::string> acceptableContentTypes, JsonCompletion completion,
                                            double timeoutSeconds = 60);

    // The cache GET replies go through; nullptr: no caching.
    void setCache(std::shared_ptr<UrlCache> cache);
    std::shared_ptr<UrlCache> cache() const;
    // The cookie store replies fill and requests send from; nullptr: no cookies.
    void setCookieStorage(std::shared_ptr<HttpCookieStorage> cookies);

    // Sent with every request that has no "User-Agent" header of its own.
    void setUserAgent(std::string userAgent);

    // Requests on the wire now (for tests and the status of the app's activity indicator).
    size_t runningCount() const;
    // Grows with every request put on the wire or taken off it and every piece of a reply received,
    // the periodic ones' (HttpRequest::periodic) left out: while it grows the requests that something
    // waits for are moving, however slowly.
    uint64_t progressCount() const;

private:
    // The curl multi handle and the transfers on it, kept alive by running requests.
    struct Impl;
    friend struct HttpTask::State;
    std::shared_ptr<Impl> m_impl;
};

} // namespace kit
