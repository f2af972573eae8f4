#pragma once
// A local server from the fixtures and a person using it as the app does: each request signed with
// the person's user sign (none: a visitor) and stamped with the app's clock, which the test moves.
// Given a folder, the server keeps what requests change there, so a second one on the folder is the
// first one restarted; given a now, the server stands at it as `make run` starts it, the person's
// clock with it.

#include "DevServer.h"
#include "FixtureTimes.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver_tests {

// The user sign of an account of the fixtures.
inline constexpr const char* Xiaoman = "a3f1c9d27e4b8f60";

class ShopUser {
public:
    explicit ShopUser(const std::filesystem::path& keptState = {}, std::string sign = Xiaoman,
                      std::optional<int64_t> serverNow = std::nullopt)
        : m_sign(std::move(sign)), m_now(serverNow.value_or(devserver::FixtureMoment)) {
        devserver::Options options;
        options.fixtures = DEVSERVER_FIXTURES;
        options.verifySignatures = false;
        options.keptState = keptState;
        options.now = serverNow;
        m_server = std::make_unique<devserver::DevServer>(options);
        EXPECT_TRUE(m_server->start());
        m_client = std::make_unique<httplib::Client>(m_server->baseUrl());
    }

    // An API route's reply to this user ("Controller/action/key/value/..."); null when none came.
    nlohmann::json get(const std::string& routeAndPairs) { return getAs(m_sign, routeAndPairs); }
    // The same as a function, for the checks that ask many lists.
    std::function<nlohmann::json(const std::string&)> api() {
        return [this](const std::string& routeAndPairs) {
            return get(routeAndPairs);
        };
    }
    nlohmann::json getAs(const std::string& sign, const std::string& routeAndPairs) {
        auto result = m_client->Get("/index.php/Mobile/" + routeAndPairs, headersOf(sign));
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }
    // A form the app posts to an API route ("Controller/action", the body "key=value&..."), as this
    // user; null when no reply came.
    nlohmann::json post(const std::string& route, const std::string& form) { return postAs(m_sign, route, form); }
    nlohmann::json postAs(const std::string& sign, const std::string& route, const std::string& form) {
        auto result =
            m_client->Post("/index.php/Mobile/" + route, headersOf(sign), form, "application/x-www-form-urlencoded");
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }
    // A web page of the server ("Controller/action/..." with its pairs or query) as the app's web
    // view asks for it, with no header of the app's: its markup, empty when none came. A form the page
    // posts goes as `form`.
    std::string page(const std::string& routeAndPairs, const std::string& form = {}) {
        auto result = form.empty() ? m_client->Get("/index.php/Mobile/" + routeAndPairs)
                                   : m_client->Post("/index.php/Mobile/" + routeAndPairs, form,
                                                    "application/x-www-form-urlencoded");
        return result ? result->body : std::string();
    }
    // Every page of a list of `limit` goods a page, up to the first empty one.
    std::vector<nlohmann::json> allPages(const std::string& list, int limit = 40) {
        std::vector<nlohmann::json> goods;
        for (int page = 1; page < 100; ++page) {
            nlohmann::json data =
                get(list + "/page/" + std::to_string(page) + "/limit/" + std::to_string(limit))["data"];
            if (!data.is_array() || data.empty()) {
                break;
            }
            goods.insert(goods.end(), data.begin(), data.end());
        }
        return goods;
    }

    // The HTTP status of a picture a reply names, asked as the app's picture loader asks it; 0 for an
    // address of no picture this server serves.
    int picture(const std::string& address) {
        std::string base = m_server->baseUrl() + "/static/";
        if (address.rfind(base, 0) != 0) {
            return 0;
        }
        auto result = m_client->Get(address.substr(m_server->baseUrl().size()));
        return result && result->get_header_value("Content-Type").rfind("image/", 0) == 0 ? result->status : 0;
    }

    void watch(const std::string& id) { get("Goods/addCollection/goods_id/" + id); }
    void unwatch(const std::string& id) { get("Goods/removeCollection/goods_id/" + id); }
    // The watch list of a tab, whole.
    nlohmann::json watched(int tab = 0) {
        return get("Goods/getUserAttentionGoods/type/" + std::to_string(tab) + "/page/1/limit/100");
    }

    // The app's clock: the fixtures' moment at first.
    int64_t now() const { return m_now; }
    void passDays(int days) { m_now += days * 86400; }
    void passSeconds(int64_t seconds) { m_now += seconds; }
    void setNow(int64_t now) { m_now = now; }
    devserver::DevServer& server() { return *m_server; }

private:
    httplib::Headers headersOf(const std::string& sign) const {
        httplib::Headers headers{{"timestamp", std::to_string(m_now)}};
        if (!sign.empty()) {
            headers.emplace("usersign", sign);
        }
        return headers;
    }

    std::string m_sign;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
    int64_t m_now;
};

} // namespace devserver_tests
