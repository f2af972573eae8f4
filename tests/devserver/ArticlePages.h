#pragma once
// The local server's article page as the app asks for it; what it hands to the app is read as
// ServerPageText.h reads it.

#include "DevServer.h"
#include "ServerPageText.h"

#include "kit/base/Digest.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace devserver_tests {

// The page of an article for a reader (by user sign; empty: nobody logged in) on a phone, with the
// sign in its address and its header, as the app sends it; empty when no page came.
inline std::string articlePage(devserver::DevServer& server, const std::string& id, const std::string& sign = {},
                               const std::string& device = "d1") {
    httplib::Client client(server.baseUrl());
    std::string target = "/index.php/AppWeb/FxArticle/articleDetail?article_id=" + kit::percentEncode(id) +
                         "&device_id=" + kit::percentEncode(device);
    if (!sign.empty()) {
        target += "&usersign=" + kit::percentEncode(sign);
    }
    auto page = client.Get(target + "&qid=1&degenerate=1", {{"user_sign", sign}});
    return page && page->status == 200 ? page->body : std::string();
}

using testing_support::articleOfPage;

} // namespace devserver_tests
