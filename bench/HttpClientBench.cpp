// Cost of the HTTP client's round trips on loopback, driven by the run loop as the app drives it
// (one at a time, and four in flight), for a 32 KB reply sent plain and gzip-compressed. Beside each
// stands the floor: the same transfers by bare libcurl easy handles on one multi handle. The server
// answers every request with a reply built (and compressed) once, so it costs next to nothing; the
// figures compared are the CPU time of the thread that drives the transfers, which the server's
// threads do not count in. Both sides do the same work: the same bytes on kept-alive connections,
// decompressed by curl, each body a fresh buffer handed to its taker, who frees it.
//
// Then a body written to a file as it arrives (how pictures are downloaded), a 32 KB one and a 5 MB
// one, beside curl writing the same body to a file of its own: both make the file new, write it,
// close it and remove it again, so the figures compare what the client adds to the file's cost.

#include "SideBySide.h"

#include "kit/base/Clock.h"
#include "kit/base/ProcessHeap.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A goods page sized like the app's (about 32 KB), repetitive as real replies are.
std::string pageBody() {
    std::string body = R"({"errno":0,"errmsg":"","data":{"list":[)";
    for (int i = 0; body.size() < 32 * 1024; ++i) {
        if (i > 0) {
            body += ',';
        }
        body += R"({"id":)" + std::to_string(9000000000LL + i) + R"(,"title":"Goods item number )" + std::to_string(i) +
                R"( with a long enough title to wrap","price":)" + std::to_string(100 + i % 37) +
                R"(.5,"tags":["new","sale"],"pic":"https://img.example/)" + std::to_string(i) +
                R"(.jpg","shop":{"name":"A shop","score":4.8}})";
    }
    return body + "]}}";
}

std::string gzip(const std::string& text) {
    z_stream stream{};
    // 15 + 16: a gzip wrapper rather than zlib's own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string reply(const std::string& body, const char* encoding) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n";
    if (encoding) {
        head += std::string("Content-Encoding: ") + encoding + "\r\n";
    }
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return head + body;
}

constexpr size_t BigBodyBytes = 5 * 1024 * 1024;

// Bytes that do not compress, as a picture's do not.
std::string pictureBody(size_t size) {
    std::string body(size, '\0');
    uint32_t state = 2463534242u;
    for (char& byte : body) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = char(state);
    }
    return body;
}

// Keep-alive HTTP/1.1 on loopback: a thread per connection that reads a request head and writes
// the whole prepared reply in one call. "/gzip" gets the compressed reply, "/big" a 5 MB one, any
// other path the plain.
class FixedReplyServer {
public:
    FixedReplyServer() {
        const std::string body = pageBody();
        m_plain = reply(body, nullptr);
        m_gzip = reply(gzip(body), "gzip");
        m_big = reply(pictureBody(BigBodyBytes), nullptr);
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listener, 16) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("bench server");
            std::abort();
        }
        port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~FixedReplyServer() {
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        {
            std::lock_guard lock(m_mutex);
            for (int connection : m_connections) {
                shutdown(connection, SHUT_RDWR);
            }
        }
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        for (int connection : m_connections) {
            close(connection);
        }
        close(m_listener);
    }

    FixedReplyServer(const FixedReplyServer&) = delete;
    FixedReplyServer& operator=(const FixedReplyServer&) = delete;

    int port = 0;

private:
    void acceptLoop() {
        while (!m_stopping) {
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            int one = 1;
            setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard lock(m_mutex);
            m_connections.push_back(connection);
            m_threads.emplace_back([this, connection] { serve(connection); });
        }
    }

    void serve(int connection) const {
        std::string pending;
        char buffer[4096];
        while (true) {
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            pending.append(buffer, static_cast<size_t>(got));
            size_t end;
            while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
                const bool compressed = pending.compare(0, 10, "GET /gzip ") == 0;
                const bool big = pending.compare(0, 9, "GET /big ") == 0;
                pending.erase(0, end + 4);
                const std::string& out = compressed ? m_gzip : big ? m_big : m_plain;
                for (size_t sent = 0; sent < out.size();) {
                    ssize_t wrote = send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                    if (wrote <= 0) {
                        return;
                    }
                    sent += static_cast<size_t>(wrote);
                }
            }
        }
    }

    std::string m_plain;
    std::string m_gzip;
    std::string m_big;
    int m_listener = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<std::thread> m_threads;
};

FixedReplyServer& server() {
    static FixedReplyServer instance;
    return instance;
}

std::string url(bool compressed) {
    return "http://127.0.0.1:" + std::to_string(server().port) + (compressed ? "/gzip" : "/plain");
}

// state.range(0): transfers in flight; state.range(1): 1 for the compressed reply.
void BM_HttpClientRoundTrips(benchmark::State& state) {
    kit::RunLoop loop(std::make_shared<kit::SystemClock>());
    kit::HttpClient client(loop);
    kit::HttpRequest request;
    request.url = url(state.range(1) != 0);
    request.useCache = false;
    const int inFlight = static_cast<int>(state.range(0));
    size_t received = 0;
    for (auto _ : state) {
        int done = 0;
        kit::HttpCallbacks callbacks;
        callbacks.onFinish = [&](const kit::HttpResponse&, std::string body) {
            received += body.size();
            ++done;
        };
        callbacks.onFail = [&](const kit::HttpError& error) {
            state.SkipWithError(error.description.c_str());
            ++done;
        };
        for (int i = 0; i < inFlight; ++i) {
            client.send(request, callbacks);
        }
        loop.runUntil([&] { return done == inFlight; }, 10);
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations() * inFlight);
}

// Drives curl's own multi loop until its `inFlight` transfers end; a failed one fails the run.
void runTransfers(CURLM* multi, int inFlight, benchmark::State& state) {
    int running = inFlight;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        if (running > 0) {
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) {
            state.SkipWithError(curl_easy_strerror(message->data.result));
        }
    }
}

size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The floor: easy handles made once (so their connections stay open), on one multi handle, with
// curl decompressing as the client has it do, and each body given away when its transfer ends.
void BM_CurlRoundTripsReference(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    const std::string address = url(state.range(1) != 0);
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> easies(static_cast<size_t>(inFlight));
    std::vector<std::string> bodies(easies.size());
    for (size_t i = 0; i < easies.size(); ++i) {
        easies[i] = curl_easy_init();
        curl_easy_setopt(easies[i], CURLOPT_URL, address.c_str());
        curl_easy_setopt(easies[i], CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easies[i], CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easies[i], CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easies[i], CURLOPT_WRITEDATA, &bodies[i]);
    }
    size_t received = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < easies.size(); ++i) {
            bodies[i].clear();
            curl_multi_add_handle(multi, easies[i]);
        }
        runTransfers(multi, inFlight, state);
        for (size_t i = 0; i < easies.size(); ++i) {
            // Each reply is handed over whole, as the client hands its body to the callback, and
            // freed by its taker: the next one starts empty.
            std::string handedOver = std::move(bodies[i]);
            bodies[i] = std::string();
            received += handedOver.size();
            curl_multi_remove_handle(multi, easies[i]);
        }
    }
    benchmark::DoNotOptimize(received);
    for (CURL* easy : easies) {
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * inFlight);
}

// A folder of the benchmark's own for the bodies' files, on the disk the app's home would be on.
const std::filesystem::path& bodyFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-body-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("bench folder");
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::string bodyUrl(int64_t size) {
    return "http://127.0.0.1:" + std::to_string(server().port) + (size > 32 * 1024 ? "/big" : "/plain");
}

// state.range(0): the body's size, 32 KB (the goods page) or 5 MB.
void BM_HttpClientBodyToFile(benchmark::State& state) {
    kit::RunLoop loop(std::make_shared<kit::SystemClock>());
    kit::HttpClient client(loop);
    kit::HttpRequest request;
    request.url = bodyUrl(state.range(0));
    request.maxBodyBytes = kit::HttpBodyLimit::Picture;
    request.bodyFile = bodyFolder() / "client.part";
    for (auto _ : state) {
        bool done = false;
        kit::HttpCallbacks callbacks;
        callbacks.onFinish = [&](const kit::HttpResponse&, std::string) {
            done = true;
        };
        callbacks.onFail = [&](const kit::HttpError& error) {
            state.SkipWithError(error.description.c_str());
            done = true;
        };
        client.send(request, callbacks);
        loop.runUntil([&] { return done; }, 30);
        ::unlink(request.bodyFile.c_str());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

struct FileTarget {
    int fd = -1;
    bool failed = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* target) {
    auto* file = static_cast<FileTarget*>(target);
    for (size_t left = size * count; left > 0;) {
        ssize_t wrote = ::write(file->fd, data, left);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            file->failed = true;
            return 0;
        }
        data += wrote;
        left -= size_t(wrote);
    }
    return size * count;
}

// The floor: one kept easy handle on a multi handle, writing each body to a new private file that
// is closed when the transfer ends.
void BM_CurlBodyToFileReference(benchmark::State& state) {
    const std::string address = bodyUrl(state.range(0));
    const std::filesystem::path path = bodyFolder() / "curl.part";
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    FileTarget file;
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &file);
    for (auto _ : state) {
        file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file.fd < 0) {
            state.SkipWithError("the body's file could not be made");
            break;
        }
        curl_multi_add_handle(multi, easy);
        runTransfers(multi, 1, state);
        curl_multi_remove_handle(multi, easy);
        if (::close(file.fd) != 0 || file.failed) {
            state.SkipWithError("the body could not be written");
        }
        ::unlink(path.c_str());
    }
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void cases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"inFlight", "gzip"});
    for (int inFlight : {1, 4}) {
        for (int compressed : {0, 1}) {
            benchmark->Args({inFlight, compressed});
        }
    }
    benchmark->UseRealTime();
}
BENCHMARK(BM_HttpClientRoundTrips)->Apply(cases);
BENCHMARK(BM_CurlRoundTripsReference)->Apply(cases);
// A small body costs the loop's thread its CPU time; a big one is waited for, and its file's
// writing out may happen on other threads of the kernel, so it counts in wall time.
BENCHMARK(BM_HttpClientBodyToFile)->Arg(32 * 1024);
BENCHMARK(BM_CurlBodyToFileReference)->Arg(32 * 1024);
BENCHMARK(BM_HttpClientBodyToFile)->Arg(int64_t(BigBodyBytes))->UseRealTime();
BENCHMARK(BM_CurlBodyToFileReference)->Arg(int64_t(BigBodyBytes))->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The heap as every host of the app sets it up at launch.
    kit::keepFreedHeap();
    std::vector<bench::Comparison> comparisons;
    for (const char* arguments : {"inFlight:1/gzip:0", "inFlight:1/gzip:1", "inFlight:4/gzip:0", "inFlight:4/gzip:1"}) {
        comparisons.push_back({std::string("BM_HttpClientRoundTrips/") + arguments + "/real_time",
                               std::string("BM_CurlRoundTripsReference/") + arguments + "/real_time", 1.5});
    }
    for (const char* arguments : {"32768", "5242880/real_time"}) {
        comparisons.push_back({std::string("BM_HttpClientBodyToFile/") + arguments,
                               std::string("BM_CurlBodyToFileReference/") + arguments, 1.5});
    }
    int status = bench::runSideBySide(argc, argv, std::move(comparisons));
    std::filesystem::remove_all(bodyFolder());
    return status;
}
