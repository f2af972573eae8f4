// The client's transfers belong to its loop: starting one from another thread stops a debug build.
#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"

#include <gtest/gtest.h>

#include <thread>

namespace http_client_thread_test {

namespace {

#ifndef NDEBUG
TEST(HttpClientThreadDeathTest, StartingARequestFromAnotherThreadStopsTheApp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            kit::RunLoop loop(std::make_shared<kit::ManualClock>());
            kit::HttpClient client(loop);
            std::thread worker([&] {
                kit::HttpRequest request;
                request.url = "http://127.0.0.1:9/";
                client.send(request, {});
            });
            worker.join();
        },
        "HttpClient::send called off the main loop");
}
#endif

} // namespace

} // namespace http_client_thread_test
