#include "kit/net/HttpClient.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"

#include <nlohmann/json.hpp>

namespace kit {

struct HttpTask::State {
    HttpRequest request;
    HttpCallbacks callbacks;
    bool running = true;
    bool cancelled = false;
};

HttpTask::HttpTask(std::shared_ptr<State> state) : m_state(std::move(state)) {}
HttpTask::~HttpTask() = default;
void HttpTask::cancel() {
    m_state->cancelled = true;
    m_state->running = false;
}
bool HttpTask::isRunning() const {
    return m_state->running;
}
bool HttpTask::isCancelled() const {
    return m_state->cancelled;
}
const HttpRequest& HttpTask::request() const {
    return m_state->request;
}

std::string HttpResponse::header(std::string_view) const {
    return {};
}

MultipartBody makeMultipartBody(const std::vector<std::pair<std::string, std::string>>&,
                                const std::vector<MultipartPart>&, std::string) {
    return {};
}

struct HttpClient::Impl {
    explicit Impl(RunLoop& loop) : loop(loop) {}
    RunLoop& loop;
    std::shared_ptr<UrlCache> cache;
    std::string userAgent;
};

HttpClient::HttpClient(RunLoop& loop) : m_impl(std::make_shared<Impl>(loop)) {}
HttpClient::~HttpClient() = default;

std::shared_ptr<HttpClient> HttpClient::shared() {
    auto& context = AppContext::current();
    return context.shared<HttpClient>([&] { return std::make_shared<HttpClient>(context.loop()); });
}

RunLoop& HttpClient::loop() const {
    return m_impl->loop;
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, HttpCallbacks callbacks) {
    auto state = std::make_shared<HttpTask::State>();
    state->request = std::move(request);
    state->callbacks = std::move(callbacks);
    return std::make_shared<HttpTask>(state);
}

std::shared_ptr<HttpTask> HttpClient::sendMultipart(std::string url, HttpHeaders headers,
                                                    std::vector<std::pair<std::string, std::string>>,
                                                    std::vector<MultipartPart>, std::set<std::string>, JsonCompletion,
                                                    double timeoutSeconds) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.timeoutSeconds = timeoutSeconds;
    return send(std::move(request), {});
}

void HttpClient::setCache(std::shared_ptr<UrlCache> cache) {
    m_impl->cache = std::move(cache);
}
std::shared_ptr<UrlCache> HttpClient::cache() const {
    return m_impl->cache;
}
void HttpClient::setUserAgent(std::string userAgent) {
    m_impl->userAgent = std::move(userAgent);
}
size_t HttpClient::runningCount() const {
    return 0;
}

} // namespace kit
