#pragma once
// A small HTTP server on 127.0.0.1 (a free port), running in a background thread of the test, that
// records every request it receives. Handlers that must hang (time-outs) wait on `holdUntilReleased`,
// which the server's destruction releases.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ReceivedRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    httplib::MultipartFormDataMap files;

    std::string header(const std::string& name) const {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class LoopbackServer {
public:
    httplib::Server http;

    LoopbackServer() {
        // Recorded before the reply is written, so a client that has the reply finds its request here.
        http.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) { record(request); });
    }

    ~LoopbackServer() {
        release();
        http.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Call after adding the handlers.
    void start() {
        m_port = http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    std::vector<ReceivedRequest> received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    size_t count(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const auto& request : m_received) {
            n += request.path == path ? 1 : 0;
        }
        return n;
    }

    // Requests that have reached holdUntilReleased.
    int arrived() const { return m_arrived.load(); }

    void holdUntilReleased() {
        ++m_arrived;
        std::unique_lock lock(m_holdMutex);
        m_holdCondition.wait(lock, [this] { return m_released; });
    }
    // A handler that sends `bytes` bytes of a body without telling its length, then stalls until
    // released and cuts the connection: a body caught on its way.
    httplib::Server::Handler stallingReply(size_t bytes, std::string contentType) {
        return [this, bytes, contentType](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(contentType, [this, bytes](size_t offset, httplib::DataSink& sink) {
                if (offset > 0) {
                    holdUntilReleased();
                    return false;
                }
                const std::string piece(bytes, 'p');
                return sink.write(piece.data(), piece.size());
            });
        };
    }

    void release() {
        {
            std::lock_guard lock(m_holdMutex);
            m_released = true;
        }
        m_holdCondition.notify_all();
    }

private:
    void record(const httplib::Request& request) {
        std::lock_guard lock(m_mutex);
        m_received.push_back(
            ReceivedRequest{request.method, request.path, request.headers, request.body, request.files});
    }

    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<ReceivedRequest> m_received;
    std::atomic<int> m_arrived{0};
    std::mutex m_holdMutex;
    std::condition_variable m_holdCondition;
    bool m_released = false;
};

} // namespace testing_support
