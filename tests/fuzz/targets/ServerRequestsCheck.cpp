#include "FuzzTargets.h"

#include "DevServer.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// The files of the checks are compiled together in unity batches: this one keeps its names apart.
namespace server_requests {

namespace {

constexpr size_t MaxInput = 2048;
constexpr size_t MaxPairs = 8;
constexpr char RequestSeparator = '\x1e';
// The goods of each answer that are opened again through the goods detail.
constexpr size_t GoodsChecked = 4;
// What a person sees of a goods item wherever it shows.
const char* const ShownKeys[] = {"goods_name", "price", "shop_name", "intro", "goods_image", "start_time", "stop_time"};

struct Request {
    std::string method;
    std::string target;
    devserver::Pairs headers;
    std::string body;
};

// One request of the input, NUL-separated fields: a route of the server (a name it answers, else
// any text, whose first byte picks one), how it is sent ("P" in it: POST, "S": with a user's sign),
// then keys and values. The keys "timestamp" and "usersign" are sent as headers.
std::optional<Request> requestOf(std::string_view input, const std::vector<std::string>& routes) {
    std::vector<std::string> fields;
    while (!input.empty() && fields.size() < 2 + 2 * MaxPairs) {
        size_t end = input.find('\0');
        fields.emplace_back(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    if (fields.size() < 2 || fields[0].empty() || routes.empty()) {
        return std::nullopt;
    }
    std::string route = std::find(routes.begin(), routes.end(), fields[0]) != routes.end()
                            ? fields[0]
                            : routes[static_cast<unsigned char>(fields[0][0]) % routes.size()];
    bool post = fields[1].find('P') != std::string::npos;
    bool api = route.front() != '/';
    Request request;
    request.method = post ? "POST" : "GET";
    if (fields[1].find('S') != std::string::npos) {
        request.headers.emplace_back("usersign", "a3f1c9d27e4b8f60");
    }
    std::string form;
    for (size_t at = 2; at + 1 < fields.size(); at += 2) {
        if (fields[at] == "timestamp" || fields[at] == "usersign") {
            request.headers.emplace_back(fields[at], fields[at + 1]);
            continue;
        }
        std::string key = kit::percentEncode(fields[at]);
        std::string value = kit::percentEncode(fields[at + 1]);
        form += api && !post ? "/" + key + "/" + value : (form.empty() ? "" : "&") + key + "=" + value;
    }
    if (!api) {
        request.target = route + (form.empty() || post ? "" : "?" + form);
    } else {
        request.target = "/index.php/Mobile/" + route + (post ? "" : form);
    }
    if (post) {
        request.body = form;
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    return request;
}

// The goods an answer lists: its "data" goods and the goods of its entries ("goodsInfo",
// "goods_info"), those with an id and a name.
std::vector<nlohmann::json> listedGoods(const std::string& body) {
    std::vector<nlohmann::json> goods;
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array()) {
        return goods;
    }
    for (const auto& entry : reply["data"]) {
        for (const nlohmann::json* item :
             {&entry, entry.is_object() && entry.contains("goodsInfo")    ? &entry["goodsInfo"]
                      : entry.is_object() && entry.contains("goods_info") ? &entry["goods_info"]
                                                                          : nullptr}) {
            if (item && item->is_object() && item->contains("goods_id") && item->contains("goods_name") &&
                goods.size() < GoodsChecked) {
                goods.push_back(*item);
            }
        }
    }
    return goods;
}

Finding sameGoodsInDetail(devserver::DevServer& server, const nlohmann::json& goods, const std::string& target) {
    std::string id = goods["goods_id"].is_string() ? goods["goods_id"].get<std::string>() : goods["goods_id"].dump();
    devserver::Reply detail =
        server.answer("GET", "/index.php/Mobile/Goods/getGoodsDetail/goods_id/" + kit::percentEncode(id), {});
    nlohmann::json shown = nlohmann::json::parse(detail.body, nullptr, false);
    if (!shown.is_object() || shown.value("errno", -1) != 0 || !shown["data"].is_object()) {
        return target + " lists goods " + id + ", which its detail does not know: " + detail.body;
    }
    for (const char* key : ShownKeys) {
        if (shown["data"].value(key, nlohmann::json()) != goods.value(key, nlohmann::json())) {
            return target + " lists goods " + id + " with another " + key + " than its detail";
        }
    }
    return std::nullopt;
}

Finding check(std::string_view input) {
    if (input.size() > MaxInput) {
        return std::nullopt;
    }
    // A fresh server for each pair, so that what one pair changes is all a finding needs.
    devserver::Options options;
    options.fixtures = ZORVA_DEVSERVER_FIXTURES;
    options.verifySignatures = false;
    devserver::DevServer server(options);
    std::vector<std::string> routes = server.routeNames();
    for (int count = 0; count < 2 && !input.empty(); ++count) {
        size_t end = input.find(RequestSeparator);
        std::optional<Request> request = requestOf(input.substr(0, end), routes);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (!request) {
            continue;
        }
        devserver::Reply reply = server.answer(request->method, request->target, request->headers, request->body);
        if (reply.status < 100 || reply.status > 599) {
            return request->target + ": answered with status " + std::to_string(reply.status);
        }
        for (const auto& goods : listedGoods(reply.body)) {
            if (Finding finding = sameGoodsInDetail(server, goods, request->target)) {
                return finding;
            }
        }
    }
    return std::nullopt;
}

} // namespace

} // namespace server_requests

Finding checkServerRequests(std::string_view input) {
    return server_requests::check(input);
}

} // namespace fuzz
