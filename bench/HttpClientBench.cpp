// Round trips per second of the HTTP client against a server on loopback, driven by the run loop
// as the app drives it: one at a time, and four in flight.

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <thread>

namespace {

struct Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;

    Server() {
        http.Get("/reply", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"errno":0,"errmsg":"","data":{"list":[1,2,3]}})", "application/json");
        });
        // Without it the server's head and body wait on each other's acknowledgement.
        http.set_tcp_nodelay(true);
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) {
            std::this_thread::yield();
        }
    }
    ~Server() {
        http.stop();
        thread.join();
    }
};

void roundTrips(benchmark::State& state) {
    Server server;
    kit::RunLoop loop(std::make_shared<kit::SystemClock>());
    kit::HttpClient client(loop);
    kit::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(server.port) + "/reply";
    request.useCache = false;
    const int inFlight = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int done = 0;
        kit::HttpCallbacks callbacks;
        callbacks.onFinish = [&](const kit::HttpResponse&, std::string) {
            ++done;
        };
        callbacks.onFail = [&](const kit::HttpError&) {
            ++done;
        };
        for (int i = 0; i < inFlight; ++i) {
            client.send(request, callbacks);
        }
        loop.runUntil([&] { return done == inFlight; }, 10);
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}
// At most as many in flight as the server has threads: it keeps each connection's thread for reuse.
BENCHMARK(roundTrips)->Arg(1)->Arg(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
