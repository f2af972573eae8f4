#pragma once
// The local server's article page as the app asks for it, and the article its script hands to the
// app when it has loaded.

#include "DevServer.h"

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

// The article the page's script reports to the app ("jsonloaded"); null when there is none.
inline nlohmann::json articleOfPage(const std::string& html) {
    size_t start = html.find("info: ");
    size_t end = html.rfind("});\n});");
    if (start == std::string::npos || end == std::string::npos || start > end) {
        return nullptr;
    }
    return nlohmann::json::parse(html.substr(start + 6, end - start - 6), nullptr, false);
}

} // namespace devserver_tests
