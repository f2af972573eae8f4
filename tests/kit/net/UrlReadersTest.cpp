// The app's readers of URL parts against the HTTP library's own parser: wherever the app names a
// server for an address, it is the server the library would connect to, so a check of a host or an
// origin always speaks of where a request goes.
#include "kit/base/Text.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace url_readers_test {

namespace {

// The host the HTTP library connects to for `url`, in lower case; nullopt when it refuses the URL.
std::optional<std::string> libraryHost(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    char* host = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host) {
        return std::nullopt;
    }
    std::string result = kit::asciiLower(host);
    curl_free(host);
    return result;
}

TEST(UrlReaders, AHostIsNamedOnlyWhereTheHttpLibraryConnectsToIt) {
    struct Case {
        const char* url;
        const char* host; // what the app reads; "" names no server
    };
    const Case cases[] = {
        {"https://own.cn/x", "own.cn"},
        {"HTTPS://OWN.CN/X", "own.cn"},
        {"https://own.cn:8443/x", "own.cn"},
        {"http://[::1]:81/x", "[::1]"},
        {"https://user:pw@own.cn/", "own.cn"},
        {"https://own.cn@evil.cn/", "evil.cn"},
        {"https://own.cn#@evil.cn/", "own.cn"},
        {"https://own.cn?@evil.cn/", "own.cn"},
        {"https://evil.cn/?u=https://own.cn/x", "evil.cn"},
        {"https://evil.cn#https://own.cn/x", "evil.cn"},
        // A scheme that "://" does not follow: the library still finds a server, the app none.
        {"https:/evil.cn/?u=https://own.cn/x", ""},
        {"https:evil.cn/?u=https://own.cn/x", ""},
        {"https:\\\\evil.cn/?u=https://own.cn/x", ""},
        {"https:/\\evil.cn/https://own.cn", ""},
        {"http:?u=https://own.cn/", ""},
        {"http:#https://own.cn/", ""},
        {"https://own.cn\\@evil.cn/", ""},
        {"https://own.cn\\.evil.cn/", ""},
        {" https://own.cn/", ""},
        {"ht tps://own.cn/", ""},
        {"https://own%2Ecn/", ""},
        {"https://user%40own.cn@evil.cn/", "evil.cn"},
        {"https:///evil.cn/", ""},
        {"https://own.cn /", "own.cn "},
    };
    for (const Case& c : cases) {
        std::string read = kit::hostOfURL(c.url);
        EXPECT_EQ(read, c.host) << c.url;
        if (!read.empty()) {
            EXPECT_EQ(libraryHost(c.url).value_or(read), read) << c.url;
        }
    }
}

TEST(UrlReaders, TheLibraryReadsAServerWhereTheAppReadsNone) {
    // The addresses the table above turns away really do reach a server through the library: the
    // app's reader is the one that has to look closer.
    EXPECT_EQ(libraryHost("https:/evil.cn/?u=https://own.cn/x"), "evil.cn");
    EXPECT_EQ(libraryHost("https:///evil.cn/?u=https://own.cn/x"), "evil.cn");
}

TEST(UrlReaders, AnOriginNeedsTheServerRightAfterTheScheme) {
    EXPECT_EQ(kit::originOfURL("https:/evil.cn/?u=https://own.cn/x"), "");
    EXPECT_FALSE(kit::hasOriginOf("https:/evil.cn/?u=https://own.cn/x", {"https://own.cn", "https://evil.cn"}));
    EXPECT_EQ(kit::originOfURL("https://own.cn/?u=https:/evil.cn/"), "https://own.cn:443");
}

} // namespace

} // namespace url_readers_test
