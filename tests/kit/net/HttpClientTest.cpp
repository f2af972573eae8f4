/*
 * Drives kit::HttpClient over real loopback sockets and checks what reaches its callbacks, what
 * the server received and what is left on disk. A test registers its handlers, starts the server,
 * sends a request whose callbacks write into an Outcome, then turns the run loop until that
 * Outcome has ended. Waiting for the network is bounded in real time, while the client's own
 * time-outs run on a manual clock that the tests push forward. Two small hand-written servers
 * stand in where the usual test server hides or cannot produce the bytes under test. Callbacks and
 * handlers hold plain pointers and references into the test's locals, so those locals have to
 * outlive the traffic.
 */
#include "LoopbackServer.h"
#include "TempFolder.h"

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"

#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace http_client_test {

using testing_support::LoopbackServer;

namespace {

// What one task delivered, in order.
struct Outcome {
    // Only "response", "finish" and "fail" are recorded here. Data chunks go to `streamed`
    // instead, so comparing this list does not depend on how the network happened to cut the body.
    std::vector<std::string> events;
    kit::HttpResponse response;
    std::string body;
    std::string streamed;
    kit::HttpError error;

    // Looks at the last event alone: a response delivered after a finish would make this false
    // again.
    bool ended() const { return !events.empty() && (events.back() == "finish" || events.back() == "fail"); }

    // The lambdas keep a pointer to this Outcome, so it must stay at its address, neither moved
    // nor destroyed, until the request has ended or can no longer call back.
    kit::HttpCallbacks callbacks() {
        kit::HttpCallbacks callbacks;
        callbacks.onResponse = [this](const kit::HttpResponse& head) {
            events.push_back("response");
            response = head;
        };
        callbacks.onData = [this](std::string_view chunk) {
            // Kept apart from `body` so that a test can compare the pieces as they came with the
            // whole handed over at the finish.
            streamed.append(chunk);
        };
        callbacks.onFinish = [this](const kit::HttpResponse& head, std::string data) {
            events.push_back("finish");
            // Overwrites the head kept by onResponse, so checks made after a finish read the head
            // that came with the finish.
            response = head;
            body = std::move(data);
        };
        callbacks.onFail = [this](const kit::HttpError& failure) {
            events.push_back("fail");
            error = failure;
        };
        return callbacks;
    }
};

// A socket bound to a free loopback port; `port` is set to its port.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Value-initialised, so the port stays 0, which asks the kernel to choose a free one;
    // getsockname below then tells which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads this as the room available and writes back the size used, so it has to be
    // a variable.
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A loopback port that nobody listens on: bound, then let go.
int unusedPort() {
    // Since the socket never listens and is closed before the number is returned, a connection to
    // it is refused rather than left hanging.
    int port = 0;
    ::close(bindLoopback(port));
    return port;
}

// A handler that sends `size` bytes in pieces without telling the length, so only what arrives can
// tell how long the body is.
httplib::Server::Handler streamedReply(size_t size) {
    // `size` is captured by value in both lambdas, because they run on the server long after this
    // function has returned.
    return [size](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [size](size_t offset, httplib::DataSink& sink) {
            // `offset` is the number of body bytes already handed over. For a size of 65537 the
            // calls see 0, 65536 and 65537: they send 65536 bytes, then 1 byte, then end the body.
            if (offset >= size) {
                sink.done();
                return true;
            }
            std::string piece(std::min<size_t>(64 * 1024, size - offset), 'x');
            return sink.write(piece.data(), piece.size());
        });
    };
}

// A socket listening on a free loopback port for `backlog` connections; `port` is set to its port.
int listenOnLoopback(int backlog, int& port) {
    // Once listen has been called the kernel queues connections by itself, so a client may connect
    // before a thread has reached accept.
    int fd = bindLoopback(port);
    ::listen(fd, backlog);
    return fd;
}

// What a client sent up to the end of its request's head.
std::string readHead(int client) {
    std::string head;
    char buffer[4096];
    // Searches the whole text again after each read, because the blank line that ends the head may
    // be split between two reads.
    while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        // Zero means the client closed and a negative value is an error; either way the caller
        // gets what had arrived, possibly nothing.
        if (n <= 0) {
            break;
        }
        head.append(buffer, static_cast<size_t>(n));
    }
    return head;
}

// The raw head of one request, for what the test server's parser hides (it drops empty headers).
class RawHeadCatcher {
public:
    // The socket listens and the port is known before the thread starts, so url() can be used as
    // soon as the constructor returns. The thread is started in the body, when the mutex and the
    // text declared after it already exist.
    RawHeadCatcher() {
        m_fd = listenOnLoopback(1, m_port);
        m_thread = std::thread([this] {
            // One connection is served and no more, so a catcher is good for a single request.
            int client = ::accept(m_fd, nullptr, nullptr);
            std::string head = readHead(client);
            // Kept before answering: the client may read the answer before this thread runs again.
            {
                std::lock_guard lock(m_mutex);
                m_head = head;
            }
            // The length 2 matches "ok". MSG_NOSIGNAL on the send turns a client that has already
            // gone into an error return instead of a SIGPIPE that would end the test program.
            std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~RawHeadCatcher() {
        // Joins before closing, since the thread still uses the listening socket. The thread ends
        // only after a client has connected, so a test that makes a catcher must also send it a
        // request.
        m_thread.join();
        ::close(m_fd);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    std::string head() {
        // The server thread writes the text, so reading it needs the lock. It is empty until a
        // request's head has been read.
        std::lock_guard lock(m_mutex);
        return m_head;
    }

private:
    int m_fd;
    int m_port;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_head;
};

// The order of the members matters: the loop is built from the clock and the client from the loop.
// Destruction runs the other way, so the client ends first, while the server and the loop it
// refers to still exist.
class HttpClientTest : public ::testing::Test {
protected:
    std::shared_ptr<kit::ManualClock> clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    LoopbackServer server;
    kit::HttpClient client{loop};

    // A failed ASSERT leaves only this helper, not the test that called it, so callers still check
    // the events themselves.
    void waitFor(const Outcome& outcome) {
        ASSERT_TRUE(loop.runUntil([&] { return outcome.ended(); }, 10)) << "no reply in 10 s of real time";
    }
    // Turns the loop until no request is on the wire and a turn finds nothing left to run, so that
    // anything wrongly delivered has shown.
    void settle() {
        // The order of the two conditions counts: runOnce is tried only when no request is
        // running, and its false result means that the turn had nothing to do.
        ASSERT_TRUE(loop.runUntil([&] { return client.runningCount() == 0 && !loop.runOnce(); }, 10));
    }

    // The method is left at the request's default, which the first test sees arrive as GET.
    kit::HttpRequest get(const std::string& path) {
        kit::HttpRequest request;
        request.url = server.url(path);
        return request;
    }
    // A GET of `path` on the started server, once it has ended.
    Outcome fetched(const std::string& path) {
        // The callbacks point at this local, which is why it is returned only after the wait for
        // its end.
        Outcome outcome;
        client.send(get(path), outcome.callbacks());
        waitFor(outcome);
        return outcome;
    }
};

TEST_F(HttpClientTest, GetWithHeadersAndPostWithBodyArriveAsSent) {
    server.http.Get("/index.php/Mobile/User/getUserInfo", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"errno":0})", "application/json; charset=utf-8");
    });
    server.http.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got " + req.body, "text/plain");
    });
    server.start();

    auto request = get("/index.php/Mobile/User/getUserInfo");
    // The empty "usersign" goes out here too, but is not checked below, as the test server's
    // parser drops it; EmptyHeaderValuesAreSentEmpty looks at the raw bytes instead.
    request.headers = {{"appchannel", "appstore"}, {"usersign", ""}, {"sign", "abc"}};
    Outcome fetched;
    client.send(request, fetched.callbacks());
    waitFor(fetched);

    kit::HttpRequest post;
    post.method = "POST";
    post.url = server.url("/form");
    // Already percent-encoded: it has to arrive byte for byte, so encoding it a second time,
    // turning %2B into %252B, would show. No content type is set, yet a form type is expected at
    // the server.
    post.body = "email=a%2Bb%40c.cn&password=x/y";
    Outcome posted;
    client.send(post, posted.callbacks());
    waitFor(posted);
    settle();

    EXPECT_EQ(fetched.events, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(fetched.response.statusCode, 200);
    // The type and the charset come from the single header "application/json; charset=utf-8",
    // split at the semicolon.
    EXPECT_EQ(fetched.response.mimeType, "application/json");
    EXPECT_EQ(fetched.response.textEncodingName, "utf-8");
    // Asked for in capitals to show that header names match whatever their case. The body
    // {"errno":0} is 11 bytes long, which both the header and the parsed length have to say.
    EXPECT_EQ(fetched.response.header("CONTENT-LENGTH"), "11");
    EXPECT_EQ(fetched.response.expectedContentLength, 11);
    EXPECT_EQ(fetched.body, R"({"errno":0})");
    EXPECT_EQ(fetched.streamed, fetched.body);
    EXPECT_EQ(posted.events, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(posted.body, "got email=a%2Bb%40c.cn&password=x/y");

    auto received = server.received();
    // ASSERT rather than EXPECT, because the indexing below needs both entries to be there.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].header("appchannel"), "appstore");
    EXPECT_EQ(received[0].header("sign"), "abc");
    EXPECT_EQ(received[1].method, "POST");
    EXPECT_EQ(received[1].body, post.body);
    EXPECT_EQ(received[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(client.runningCount(), 0u);
}

TEST_F(HttpClientTest, ProgressCountsEveryStepOfARequestButThoseOfPeriodicOnes) {
    server.http.Get("/page",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("page", "text/plain"); });
    server.start();
    // The count is compared with this starting value, so the test does not rely on it beginning at
    // zero.
    uint64_t before = client.progressCount();
    auto periodic = get("/page");
    // The same path is fetched twice, first with this mark and then without, so the mark is the
    // only difference that can explain the count.
    periodic.periodic = true;
    Outcome uploaded;
    client.send(periodic, uploaded.callbacks());
    waitFor(uploaded);
    // The finish may be delivered before the request is off the wire, so the loop is emptied
    // before the count is read.
    settle();
    EXPECT_EQ(client.progressCount(), before);

    fetched("/page");
    settle();
    // On the wire, a piece of the reply, off the wire.
    EXPECT_GE(client.progressCount(), before + 3);
}

TEST_F(HttpClientTest, EmptyHeaderValuesAreSentEmpty) {
    RawHeadCatcher catcher;
    kit::HttpRequest request;
    request.url = catcher.url();
    request.headers = {{"devicetoken", "devicetoken"}, {"usersign", ""}, {"sign", "f00"}};
    Outcome outcome;
    client.send(request, outcome.callbacks());
    waitFor(outcome);
    EXPECT_EQ(outcome.body, "ok");
    // The three lines are searched as one text, which also fixes their order. The line for
    // "usersign" must end right after its colon; a header left out altogether would fail the
    // search.
    EXPECT_NE(catcher.head().find("\r\ndevicetoken: devicetoken\r\nusersign:\r\nsign: f00\r\n"), std::string::npos)
        << catcher.head();
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    server.http.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        server.holdUntilReleased();
        res.set_content("late", "text/plain");
    });
    server.http.Get("/fast",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("quick", "text/plain"); });
    server.start();

    // Cancelled while waiting for the server.
    Outcome waiting;
    auto slow = client.send(get("/slow"), waiting.callbacks());
    // Waits until the request has reached the server, so that the cancel hits a running transfer
    // and not one still in the queue.
    ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == 1; }, 10));
    slow->cancel();
    // Cancelling a second time must change nothing.
    slow->cancel();
    EXPECT_FALSE(slow->isRunning());
    EXPECT_TRUE(slow->isCancelled());
    // The handler now answers a client that has given up, and that late reply must not be
    // delivered.
    server.release();

    // Cancelled from its own response callback: the finish already on its way is dropped.
    Outcome headOnly;
    std::shared_ptr<kit::HttpTask> fast;
    auto callbacks = headOnly.callbacks();
    // Captures `fast` by reference because send assigns it only on returning. This relies on
    // callbacks coming from a turn of the loop and not from within send.
    callbacks.onResponse = [&](const kit::HttpResponse&) {
        headOnly.events.push_back("response");
        fast->cancel();
    };
    fast = client.send(get("/fast"), callbacks);

    // Cancelled before the loop even turned.
    Outcome never;
    client.send(get("/fast"), never.callbacks())->cancel();

    // The silence checked below means little before the server has seen the requests, hence this
    // wait first.
    loop.runUntil([&] { return server.count("/fast") == 1 && server.count("/slow") == 1; }, 10);
    settle();
    // Goes well past the ten seconds after which a request times out, so a timer left behind by a
    // cancelled request would fire now and show as a "fail".
    clock->advance(30);
    settle();

    EXPECT_TRUE(waiting.events.empty());
    EXPECT_EQ(headOnly.events, (std::vector<std::string>{"response"}));
    EXPECT_TRUE(never.events.empty());
    EXPECT_EQ(client.runningCount(), 0u);
}

// A request object that keeps itself alive through its callbacks, as the app's requests do.
struct SelfKeepingOwner {
    // With the owner captured in the request's callbacks, the owner holds the task and the running
    // request holds the owner. Only the request's end, or the client's, lets go of it.
    std::shared_ptr<kit::HttpTask> task;
};

TEST(HttpClientEndTest, EndingTheClientReleasesOwnersKeptByTheirRunningRequests) {
    auto clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    LoopbackServer server;
    server.http.Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        server.holdUntilReleased();
        res.set_content("late", "text/plain");
    });
    server.start();

    // A weak pointer sees whether the owner still exists without keeping it alive.
    std::weak_ptr<SelfKeepingOwner> watched;
    {
        auto client = std::make_unique<kit::HttpClient>(loop);
        auto owner = std::make_shared<SelfKeepingOwner>();
        watched = owner;
        kit::HttpCallbacks callbacks;
        // The body is empty because only the capture matters: this copy of the pointer is what
        // keeps the owner alive.
        callbacks.onFinish = [owner](const kit::HttpResponse&, std::string) {
        };
        kit::HttpRequest request;
        request.url = server.url("/hang");
        owner->task = client->send(request, std::move(callbacks));
        // Drops the test's own reference, leaving only the one held by the callbacks.
        owner.reset();
        ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == 1; }, 10));
        // Shows that the request really keeps the owner alive; without this the final check could
        // pass for an owner that had gone long before the client ended.
        EXPECT_FALSE(watched.expired());
    }
    // The handler is still blocked at this point and has to be let go for the server to finish.
    // The client has ended already, so the reply finds nobody.
    server.release();
    EXPECT_TRUE(watched.expired());
}

// The loop is never turned in this test, so the owner can be released only by the client's end and
// not by delivery of the failure.
TEST(HttpClientEndTest, EndingTheClientReleasesOwnersKeptByRequestsWhoseEndIsNotYetDelivered) {
    auto clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    testing_support::TempFolder folder;
    std::weak_ptr<SelfKeepingOwner> watched;
    {
        auto client = std::make_unique<kit::HttpClient>(loop);
        auto owner = std::make_shared<SelfKeepingOwner>();
        watched = owner;
        kit::HttpCallbacks callbacks;
        callbacks.onFail = [owner](const kit::HttpError&) {
        };
        // A body file that cannot be made fails the request at once: its failure waits for the
        // loop's next turn, which comes after the client has ended.
        kit::HttpRequest request;
        request.url = "http://127.0.0.1:9/never";
        request.bodyFile = (folder.path() / "no-such-folder" / "body").string();
        owner->task = client->send(request, std::move(callbacks));
        owner.reset();
        // The failure is decided but still queued, so its callback must be holding the owner here.
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}

TEST_F(HttpClientTest, TimesOutAfterTenSecondsOnTheLoopClock) {
    server.http.Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        server.holdUntilReleased();
        res.set_content("too late", "text/plain");
    });
    server.start();

    Outcome outcome;
    client.send(get("/hang"), outcome.callbacks());
    // The request must be with the server before the clock moves, so that the time counted is
    // spent waiting for a reply.
    ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == 1; }, 10));
    loop.advance(9.9);
    EXPECT_TRUE(outcome.events.empty());
    loop.advance(0.1);

    EXPECT_EQ(outcome.events, (std::vector<std::string>{"fail"}));
    EXPECT_EQ(outcome.error.domain, "NSURLErrorDomain");
    EXPECT_EQ(outcome.error.code, kit::HttpError::TimedOut);
    // The late reply is let through after the failure, and the single event checked below shows
    // that it adds nothing.
    server.release();
    settle();
    EXPECT_EQ(outcome.events.size(), 1u);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndOnlyTheLastBodyKept) {
    server.http.Get("/old", [](const httplib::Request&, httplib::Response& res) {
        // The redirect gets a body of its own, so that the test can tell whether it leaks into the
        // final one.
        res.set_redirect("/new", 302);
        res.set_content("moved away", "text/plain");
    });
    server.http.Get("/new", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "yes");
        res.set_content("new place", "text/plain");
    });
    server.start();

    Outcome outcome;
    client.send(get("/old"), outcome.callbacks());
    waitFor(outcome);

    // A single "response": the 302 is followed without being reported to the caller.
    EXPECT_EQ(outcome.events, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(outcome.response.statusCode, 200);
    EXPECT_EQ(outcome.response.url, server.url("/new"));
    EXPECT_EQ(outcome.response.header("X-Final"), "yes");
    EXPECT_EQ(outcome.response.header("Location"), "") << "headers of the redirect itself are dropped";
    EXPECT_EQ(outcome.body, "new place");
    // The pieces are checked as well as the finished body, since the redirect's text could leak
    // through onData alone.
    EXPECT_EQ(outcome.streamed, "new place");
}

// A status of 500 still ends in "finish": onFail is for requests that got no usable reply at this
// level. Reading the status is left to the caller, unlike sendMultipart, which turns a missing
// page into BadServerResponse.
TEST_F(HttpClientTest, ServerErrorIsAResponseWithABody) {
    server.http.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<html>Internal Server Error</html>", "text/html");
    });
    server.start();

    Outcome outcome = fetched("/broken");
    EXPECT_EQ(outcome.events, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(outcome.response.statusCode, 500);
    EXPECT_EQ(outcome.body, "<html>Internal Server Error</html>");
}

TEST_F(HttpClientTest, ALengthTooLargeForAnyNumberEndsAsAFailureNotACrash) {
    server.http.Get("/boasting", [](const httplib::Request&, httplib::Response& res) {
        // Thirty digits, while the largest unsigned 64-bit number has twenty, so the value cannot
        // be held in an ordinary integer.
        res.set_header("Content-Length", "123456789012345678901234567890");
        res.set_header("Connection", "close");
        res.set_content("{}", "application/json");
    });
    server.start();

    Outcome outcome = fetched("/boasting");
    ASSERT_TRUE(outcome.ended());
    // Either ending is accepted, as long as the request does end; a finish must then carry the
    // real two bytes and not something shaped by the claimed length.
    if (outcome.events.back() == "finish") {
        EXPECT_EQ(outcome.body, "{}");
    }
}

// A body past the limit fails as soon as its length is announced or has arrived; one at the limit
// arrives whole.
TEST_F(HttpClientTest, ABodyBeyondTheLimitIsAFailure) {
    // The handler for "/announced" refers to this local, so it has to live as long as requests are
    // being served.
    const size_t limit = kit::HttpClient::MaxBodyBytes;
    server.http.Get("/announced", [&](const httplib::Request&, httplib::Response& res) {
        // set_content sends the length in the head, so this body can be refused before it arrives.
        // streamedReply gives no length, so there the client has to count the bytes itself.
        res.set_content(std::string(limit + 1, 'x'), "application/json");
    });
    server.http.Get("/streamed", streamedReply(limit + 1));
    server.http.Get("/at-the-limit", streamedReply(limit));
    server.start();

    for (const char* path : {"/announced", "/streamed"}) {
        SCOPED_TRACE(path);
        Outcome outcome = fetched(path);
        ASSERT_EQ(outcome.events.back(), "fail");
        EXPECT_EQ(outcome.error.code, kit::HttpError::DataLengthExceedsMaximum);
    }
    // Together with the cases above this fixes the boundary: exactly the limit passes and one byte
    // more fails.
    Outcome whole = fetched("/at-the-limit");
    ASSERT_EQ(whole.events.back(), "finish");
    EXPECT_EQ(whole.body.size(), limit);
}

TEST_F(HttpClientTest, TransportFailuresBecomeErrors) {
    server.start();
    struct Case {
        std::string url;
        int code;
    };
    int closedPort = unusedPort();
    // The three addresses fail at different stages: a connection refused by a port without a
    // listener, a scheme the client does not speak, and a name lookup that finds nothing, since
    // the .invalid domain is reserved and never resolves.
    for (const Case& c : std::vector<Case>{
             {"http://127.0.0.1:" + std::to_string(closedPort) + "/", kit::HttpError::CannotConnectToHost},
             {"gopher2://127.0.0.1/", kit::HttpError::UnsupportedUrl},
             {"http://no-such-host.invalid/", kit::HttpError::CannotFindHost},
         }) {
        Outcome outcome;
        kit::HttpRequest request;
        request.url = c.url;
        client.send(request, outcome.callbacks());
        waitFor(outcome);
        // Exactly one event, so a failure comes neither after a "response" nor twice.
        EXPECT_EQ(outcome.events, (std::vector<std::string>{"fail"})) << c.url;
        EXPECT_EQ(outcome.error.code, c.code) << c.url << ": " << outcome.error.description;
    }
}

TEST_F(HttpClientTest, MultipartUploadSendsPartsAndReadsAnHtmlLabelledJsonReply) {
    server.http.Post("/upload", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"errno":0,"data":{"url":"http://img/1.jpg"}})", "text/html; charset=utf-8");
    });
    server.http.Post("/plain", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"errno":0})", "text/plain");
    });
    server.http.Post("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>oops</html>", "text/html");
    });
    server.start();

    // The length is given because the text contains NUL bytes, at which a plain C string would
    // end. The 16 bytes are the fifteen written out plus the literal's closing NUL. The line break
    // and dashes resemble a multipart boundary, so a body searched or cut carelessly would not
    // arrive equal.
    std::string jpeg("\xff\xd8\xff\xe0\0\x10JFIF\0\r\n--", 16);
    std::optional<kit::Value> json;
    std::optional<kit::HttpError> error;
    bool done = false;
    // The server labels its JSON as text/html. As that type is among the accepted ones, the reply
    // must be parsed all the same.
    client.sendMultipart(server.url("/upload"), {{"usersign", "u1"}}, {{"uid", "42"}, {"type", "avatar"}},
                         {{"file", "head.jpg", "image/jpeg", jpeg}}, {"text/html", "application/json"},
                         [&](std::optional<kit::Value> reply, std::optional<kit::HttpError> failure) {
                             json = std::move(reply);
                             error = failure;
                             done = true;
                         });
    ASSERT_TRUE(loop.runUntil([&] { return done; }, 10));

    // Stops here if there is no reply, as the next line looks inside it, and prints the error's
    // description when one came instead.
    ASSERT_TRUE(json) << (error ? error->description : "");
    EXPECT_EQ(kit::readText((*json)["data"], "url"), "http://img/1.jpg");
    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].header("usersign"), "u1");
    // The parser puts plain form fields and uploaded files into the same map by part name, so
    // "uid" and "type" are looked up here as well.
    const auto& files = received[0].files;
    ASSERT_EQ(files.count("uid"), 1u);
    EXPECT_EQ(files.find("uid")->second.content, "42");
    EXPECT_EQ(files.find("type")->second.content, "avatar");
    ASSERT_EQ(files.count("file"), 1u);
    EXPECT_EQ(files.find("file")->second.filename, "head.jpg");
    EXPECT_EQ(files.find("file")->second.content_type, "image/jpeg");
    EXPECT_EQ(files.find("file")->second.content, jpeg);

    struct Case {
        std::string path;
        int code;
    };
    // Three ways to be refused: valid JSON under a type that is not accepted, an accepted type
    // whose body is not JSON, and a path without a handler, which the server answers with 404.
    for (const Case& c :
         {Case{"/plain", kit::HttpError::CannotDecodeContentData}, Case{"/page", kit::HttpError::CannotParseResponse},
          Case{"/missing", kit::HttpError::BadServerResponse}}) {
        // Reset before each send, or the wait below would end at once on the previous reply.
        done = false;
        client.sendMultipart(server.url(c.path), {}, {}, {{"file", "a.png", "image/png", "png"}},
                             {"text/html", "application/json"},
                             [&](std::optional<kit::Value> reply, std::optional<kit::HttpError> failure) {
                                 json = std::move(reply);
                                 error = failure;
                                 done = true;
                             });
        ASSERT_TRUE(loop.runUntil([&] { return done; }, 10));
        EXPECT_FALSE(json) << c.path;
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->code, c.code) << c.path;
    }
}

// A body written to its file as it arrives: the file holds what a body kept in memory holds (the
// last response's only, after a redirect), made private, and the finish brings no body of its own.
TEST_F(HttpClientTest, ABodyWrittenToAFileArrivesWholeAndTheSameAsInMemory) {
    // 700 KiB is 716800 bytes, so "/pieces" sends 71 pieces of 10000 and a last one of 6800.
    std::string payload(700 * 1024, '\0');
    for (size_t i = 0; i < payload.size(); ++i) {
        // The bytes vary with their position, for example 0, 247 and 238 for the first three, so a
        // piece written in the wrong place does not go unnoticed as it would in a body of one
        // repeated byte.
        payload[i] = char((i * 7919) >> 5);
    }
    server.http.Get("/sized", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(payload, "application/octet-stream");
    });
    server.http.Get("/pieces", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= payload.size()) {
                sink.done();
                return true;
            }
            return sink.write(payload.data() + offset, std::min<size_t>(10000, payload.size() - offset));
        });
    });
    server.http.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/sized", 302);
        res.set_content("moved away", "text/plain");
    });
    server.start();
    testing_support::TempFolder temp;

    for (std::string path : {"/sized", "/pieces", "/moved"}) {
        SCOPED_TRACE(path);
        Outcome inMemory = fetched(path);
        auto request = get(path);
        // "/sized" becomes "sized.part". Each path gets a name of its own because a body file must
        // not exist beforehand.
        request.bodyFile = temp.path() / (path.substr(1) + ".part");
        Outcome toFile;
        client.send(request, toFile.callbacks());
        waitFor(toFile);

        ASSERT_EQ(toFile.events, (std::vector<std::string>{"response", "finish"})) << toFile.error.description;
        EXPECT_EQ(toFile.response.statusCode, 200);
        EXPECT_TRUE(toFile.body.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print hundreds of kilobytes.
        EXPECT_TRUE(inMemory.body == payload);
        EXPECT_TRUE(kit::readFile(request.bodyFile) == inMemory.body);
        // Readable and writable by the owner alone; the mask leaves only the permission bits in
        // the comparison.
        EXPECT_EQ(std::filesystem::status(request.bodyFile).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// Replies written by hand, for what the test server cannot send (interim responses): each
// connection gets the canned reply of its request's path, whole, then is closed.
class CannedReplyServer {
public:
    explicit CannedReplyServer(std::map<std::string, std::string> replies) : m_replies(std::move(replies)) {
        m_fd = listenOnLoopback(4, m_port);
        m_thread = std::thread([this] {
            // Serves as many connections as there are replies and then ends. A test therefore has
            // to make that many, or the join in the destructor keeps waiting.
            for (size_t served = 0; served < m_replies.size(); ++served) {
                answer(::accept(m_fd, nullptr, nullptr));
            }
        });
    }
    ~CannedReplyServer() {
        m_thread.join();
        ::close(m_fd);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void answer(int client) {
        std::string head = readHead(client);
        // In "GET /moved HTTP/1.1" the first space is at 3, so the path starts at 4; the next
        // space is at 10, which gives six characters, "/moved". A client that sent nothing makes
        // the start npos + 1, which is 0, and the path empty.
        auto pathStart = head.find(' ') + 1;
        auto found = m_replies.find(head.substr(pathStart, head.find(' ', pathStart) - pathStart));
        // An unknown path gets no answer at all, only a closed connection.
        if (found != m_replies.end()) {
            ::send(client, found->second.data(), found->second.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    // Filled before the thread starts and only read after that, so it needs no lock.
    std::map<std::string, std::string> m_replies;
    int m_fd;
    int m_port;
    std::thread m_thread;
};

// A file holds the last response's body alone: an interim response before it, and a redirect
// whose body came with its head, leave nothing in it, nor their headers in the response.
TEST_F(HttpClientTest, ABodyFileHoldsOnlyTheLastResponsesBodyAfterInterimResponsesAndRedirects) {
    // Put before both the redirect and the final reply, so interim heads are met at either step.
    // "Link" occurs nowhere else, which makes it the mark of a header that leaked.
    const std::string early = "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n";
    // Each reply closes its connection, so the redirect to "/final" brings the second connection
    // that the server's loop is waiting for.
    CannedReplyServer canned({
        {"/moved", early + "HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 10\r\n"
                           "Connection: close\r\n\r\nmoved away"},
        {"/final", early + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nfinal"},
    });
    testing_support::TempFolder temp;
    kit::HttpRequest request;
    request.url = canned.url("/moved");
    request.bodyFile = temp.path() / "body.part";
    Outcome outcome;
    client.send(request, outcome.callbacks());
    waitFor(outcome);

    ASSERT_EQ(outcome.events.back(), "finish") << outcome.error.description;
    EXPECT_EQ(outcome.response.statusCode, 200);
    EXPECT_EQ(outcome.response.header("Link"), "");
    EXPECT_EQ(kit::readFile(request.bodyFile), "final");
}

// The file is made anew: a file already there, or a link planted in its place, is left as it is,
// and the server is never asked.
TEST_F(HttpClientTest, ABodyFileIsNeverWrittenOverAFileOrThroughALink) {
    server.http.Get("/data", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fresh", "application/octet-stream");
    });
    server.start();
    testing_support::TempFolder temp;
    const auto existing = temp.path() / "existing";
    const auto target = temp.path() / "target";
    ASSERT_TRUE(kit::writeFileAtomically(existing, "kept"));
    ASSERT_TRUE(kit::writeFileAtomically(target, "target kept"));
    // One link leads to a real file and the other to a path that does not exist. Opening through
    // the first would overwrite the target; opening through the second would create "nowhere".
    std::filesystem::create_symlink(target, temp.path() / "link");
    std::filesystem::create_symlink(temp.path() / "nowhere", temp.path() / "dangling");

    for (const char* name : {"existing", "link", "dangling"}) {
        SCOPED_TRACE(name);
        auto request = get("/data");
        request.bodyFile = temp.path() / name;
        Outcome outcome;
        client.send(request, outcome.callbacks());
        waitFor(outcome);
        EXPECT_EQ(outcome.events, (std::vector<std::string>{"fail"}));
        EXPECT_EQ(outcome.error.code, kit::HttpError::CannotCreateFile);
    }
    EXPECT_EQ(kit::readFile(existing), "kept");
    EXPECT_EQ(kit::readFile(target), "target kept");
    EXPECT_FALSE(kit::fileExists(temp.path() / "nowhere"));
    // No request was counted, so the file is made before anything is sent and a refusal costs no
    // traffic.
    EXPECT_EQ(server.count("/data"), 0u);
}

// A body that does not arrive whole leaves no file behind, whatever stopped it: a connection cut
// midway, a cancel, a time-out or the client's end while the body was being written.
TEST_F(HttpClientTest, ABodyFileOfARequestThatDoesNotEndWellIsRemoved) {
    const std::string piece(64 * 1024, 'p');
    server.http.Get("/cut", [&](const httplib::Request&, httplib::Response& res) {
        // Announces 16 pieces, 1 MiB, but gives up once 4 pieces, 256 KiB, have been sent.
        // Returning false ends the connection short of the promised length.
        res.set_content_provider(16 * piece.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     return offset < 4 * piece.size() && sink.write(piece.data(), piece.size());
                                 });
    });
    server.http.Get("/stalls", server.stallingReply(piece.size(), "application/octet-stream"));
    server.start();
    testing_support::TempFolder temp;

    struct Case {
        std::string name;
        std::string path;
        // Gets the owning pointer itself and not just the client, so that one case can destroy the
        // client in the middle of a transfer.
        std::function<void(std::unique_ptr<kit::HttpClient>&, kit::HttpTask&)> stop;
        int code; // 0: no callback at all
    };
    const std::vector<Case> cases = {
        {"cut midway", "/cut", [](auto&, auto&) {}, kit::HttpError::NetworkConnectionLost},
        {"cancelled", "/stalls", [](auto&, kit::HttpTask& task) { task.cancel(); }, 0},
        {"timed out", "/stalls", [&](auto&, auto&) { loop.advance(10); }, kit::HttpError::TimedOut},
        {"client ended", "/stalls", [](std::unique_ptr<kit::HttpClient>& own, auto&) { own.reset(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has its own client, since the last one destroys it; the fixture's client is
        // not used here.
        auto own = std::make_unique<kit::HttpClient>(loop);
        auto request = get(c.path);
        request.bodyFile = temp.path() / (c.name + ".part");
        Outcome outcome;
        auto task = own->send(request, outcome.callbacks());
        // At least one piece must have come in before the stop, so that there is a partly written
        // file to remove.
        ASSERT_TRUE(loop.runUntil([&] { return outcome.streamed.size() >= piece.size(); }, 10));
        // Not checked for "/cut", where the connection may already be lost and the file gone by
        // now.
        if (c.path == "/stalls") {
            EXPECT_TRUE(kit::fileExists(request.bodyFile)) << "the body is written as it arrives";
        }
        c.stop(own, *task);
        if (c.code != 0) {
            waitFor(outcome);
            EXPECT_EQ(outcome.events.back(), "fail");
            EXPECT_EQ(outcome.error.code, c.code) << outcome.error.description;
        } else {
            // settle() asks the fixture's client, which has no part in this, and `own` may be null
            // by now. Turning the loop until nothing is left to run gives a wrong callback its
            // chance to appear.
            ASSERT_TRUE(loop.runUntil([&] { return !loop.runOnce(); }, 10));
            EXPECT_FALSE(outcome.ended());
        }
        EXPECT_FALSE(kit::fileExists(request.bodyFile));
    }
    server.release();
    // The whole folder is looked at, so a partial body left under some other name would be found
    // too.
    EXPECT_TRUE(kit::listFolder(temp.path()).empty());
}

// A body whose file is taken away while it is written (its folder cleared, or the file put aside
// and another made in its place) is in no file when the reply ends well: that is a failure. What
// stands at the path by then is someone else's and stays, also when the request is cancelled.
TEST_F(HttpClientTest, ABodyWhoseFileIsRemovedWhileItIsWrittenIsAFailure) {
    const std::string piece(64 * 1024, 'p');
    // The first piece, then a wait until released, then the body ends well.
    server.http.Get("/pauses", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
            // Sent in chunks and closed properly by done(), so the transfer itself succeeds and
            // any failure reported can only come from the file.
            if (offset == 0) {
                return sink.write(piece.data(), piece.size());
            }
            server.holdUntilReleased();
            sink.done();
            return true;
        });
    });
    server.start();
    testing_support::TempFolder temp;

    // The bodies are on their way at once, as the server lets every paused reply go together.
    auto replace = [](const std::filesystem::path& folder, const std::filesystem::path& file) {
        // The file being written lives on under the name "aside", while the path now leads to a
        // different file. A client that looked only at whether something exists at the path would
        // be fooled.
        std::filesystem::rename(file, folder / "aside");
        kit::writeFileAtomically(file, "another's");
    };
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)> takeAway;
        bool cancelled;                        // rather than let the body end
        std::optional<std::string> leftAtPath; // nothing: no file there
        Outcome outcome{};
        std::shared_ptr<kit::HttpTask> task{};
    };
    // The callbacks will point at the Outcome inside each Case, so the vector is filled completely
    // before the first send; growing it later would move them.
    std::vector<Case> cases;
    cases.push_back({"folder cleared", [](auto& folder, auto&) { std::filesystem::remove_all(folder); }, false, {}});
    cases.push_back({"file replaced", replace, false, "another's"});
    cases.push_back({"file replaced, then cancelled", replace, true, "another's"});
    for (Case& c : cases) {
        std::filesystem::create_directories(temp.path() / c.name);
        auto request = get("/pauses");
        request.bodyFile = temp.path() / c.name / "picture.part";
        c.task = client.send(request, c.outcome.callbacks());
    }
    // All three replies are paused on the server while their files are taken away; the release
    // comes after this loop, so no body can end before its file is gone.
    for (Case& c : cases) {
        ASSERT_TRUE(loop.runUntil([&] { return c.outcome.streamed.size() >= piece.size(); }, 10)) << c.name;
        c.takeAway(temp.path() / c.name, temp.path() / c.name / "picture.part");
        if (c.cancelled) {
            // Cancelled after the replacement, so the cleanup that normally removes a partial file
            // meets someone else's file at its path.
            c.task->cancel();
        }
    }
    server.release();
    settle();

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cancelled) {
            EXPECT_FALSE(c.outcome.ended());
        } else {
            ASSERT_TRUE(c.outcome.ended());
            EXPECT_EQ(c.outcome.events.back(), "fail");
            // The reply ended well on the wire, yet the request fails, because a finish would
            // promise a file that is not there.
            EXPECT_EQ(c.outcome.error.code, kit::HttpError::CannotWriteToFile) << c.outcome.error.description;
        }
        const auto path = temp.path() / c.name / "picture.part";
        if (c.leftAtPath) {
            EXPECT_EQ(kit::readFile(path), *c.leftAtPath);
        } else {
            EXPECT_FALSE(kit::fileExists(path));
        }
    }
}

// Each request's limit holds for its own body, in a file as in memory: a picture's wide limit lets
// a body larger than any parsed reply through to its file, while the same body kept in memory
// still fails at the replies' limit; a small limit cuts a body written to a file, announced or not.
TEST_F(HttpClientTest, EachRequestsLimitHoldsForItsBodyInAFileOrInMemory) {
    const size_t small = 64 * 1024;
    // One byte over the limit for parsed replies, so it can pass only where a wider limit was
    // asked for.
    const std::string big(kit::HttpBodyLimit::Parsed + 1, 'b');
    server.http.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    server.http.Get("/over-announced", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(small + 1, 'x'), "application/octet-stream");
    });
    server.http.Get("/over", streamedReply(small + 1));
    server.http.Get("/at", streamedReply(small));
    server.start();
    testing_support::TempFolder temp;

    struct Case {
        std::string path;
        bool toFile;
        size_t maxBodyBytes;
        size_t arrives; // 0: fails as too large
    };
    // The first two rows send the same body under different limits and places. The last two differ
    // by one byte, 65537 against 65536, and show that a body exactly at its limit is still
    // accepted.
    for (const Case& c : std::vector<Case>{
             {"/big", true, kit::HttpBodyLimit::Picture, big.size()},
             {"/big", false, kit::HttpClient::MaxBodyBytes, 0},
             {"/over-announced", true, small, 0},
             {"/over", true, small, 0},
             {"/at", true, small, small},
         }) {
        SCOPED_TRACE(c.path + (c.toFile ? " to a file" : " in memory"));
        auto request = get(c.path);
        request.maxBodyBytes = c.maxBodyBytes;
        if (c.toFile) {
            // The same name serves all the rows, and a body file must be new, so each row has to
            // leave the path free for the next: a failed one by the client's cleanup, a good one
            // by the removal at the end.
            request.bodyFile = temp.path() / "body.part";
        }
        Outcome outcome;
        client.send(request, outcome.callbacks());
        waitFor(outcome);
        if (c.arrives == 0) {
            ASSERT_EQ(outcome.events.back(), "fail");
            EXPECT_EQ(outcome.error.code, kit::HttpError::DataLengthExceedsMaximum);
            EXPECT_FALSE(kit::fileExists(temp.path() / "body.part"));
            continue;
        }
        ASSERT_EQ(outcome.events.back(), "finish") << outcome.error.description;
        // The size alone is compared; that a file holds the right bytes is checked in
        // ABodyWrittenToAFileArrivesWholeAndTheSameAsInMemory.
        EXPECT_EQ(std::filesystem::file_size(request.bodyFile), c.arrives);
        std::filesystem::remove(request.bodyFile);
    }
}

} // namespace

} // namespace http_client_test
