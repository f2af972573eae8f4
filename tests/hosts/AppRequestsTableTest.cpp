// The local server's README names every request the app sends with every parameter, saying how the
// server honours each. Along the whole walk, the app drives the server as a person would; every
// request it sends must be one the README names, with only parameters the README names for it, so
// a parameter the app starts sending cannot be left unanswered unseen.
#include "headless/EveryWalk.h"
#include "headless/Host.h"

#include "AppDelegate.h"
#include "FormDecoding.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace app_requests_table_test {

namespace {

constexpr const char* ApiRoot = "/index.php/Mobile/";

// The README's table: each request (an API route "Controller/action", or another path) with the
// parameters its rows name.
using Table = std::map<std::string, std::set<std::string>>;

Table readTable(const std::string& file) {
    std::ifstream in(file);
    Table table;
    std::string line;
    std::string request;
    while (std::getline(in, line)) {
        if (line.rfind("### `", 0) == 0) {
            request = line.substr(5, line.find('`', 5) - 5);
            table[request];
        } else if (line.rfind("## ", 0) == 0) {
            request.clear();
        } else if (!request.empty() && line.rfind("| `", 0) == 0) {
            table[request].insert(line.substr(3, line.find('`', 3) - 3));
        }
    }
    return table;
}

// The keys of a query ("a=1&b=2") or a form body.
std::vector<std::string> keysOf(const std::string& pairs) {
    std::vector<std::string> keys;
    std::stringstream fields(pairs);
    std::string field;
    while (std::getline(fields, field, '&')) {
        if (!field.empty()) {
            keys.push_back(devserver::formDecoded(field.substr(0, field.find('='))));
        }
    }
    return keys;
}

struct Sent {
    std::string request;
    std::vector<std::string> parameters;
};

// What a request the server received names: its route or path, and its pairs, query and form keys.
Sent sentBy(const devserver::ReceivedRequest& received) {
    Sent sent{received.isApi() ? received.controller + "/" + received.action : received.path, {}};
    for (const auto& [key, value] : received.pairs) {
        sent.parameters.push_back(key);
    }
    if (size_t query = received.target.find('?'); query != std::string::npos) {
        for (const std::string& key : keysOf(received.target.substr(query + 1))) {
            sent.parameters.push_back(key);
        }
    }
    std::string type = received.header("Content-Type").value_or("");
    if (!received.isApi() && received.method == "POST" && type.find("x-www-form-urlencoded") != std::string::npos) {
        for (const std::string& key : keysOf(received.body)) {
            sent.parameters.push_back(key);
        }
    }
    return sent;
}

class AppRequestsTableTest : public testing_support::ScreenTest {};

TEST_F(AppRequestsTableTest, EveryRequestTheAppSendsAlongTheWalkIsInTheServersTableWithEachParameter) {
    const Table table = readTable(ZORVA_DEVSERVER_README);
    ASSERT_GT(table.size(), 50u) << "the README's table is read";
    server().keepRequests(1'000'000);
    launch([] { return std::make_shared<AppDelegate>(); });
    testing_support::TempFolder out;
    for (headless::Walk walk : headless::everyWalk()) {
        walk(host(), out.path());
    }
    EXPECT_TRUE(host().failures().empty()) << host().failures().front();

    std::map<std::string, std::set<std::string>> missing;
    std::map<std::string, std::string> asSent;
    size_t api = 0;
    for (const auto& received : server().requests()) {
        // Pictures and the pages under /static/ are files, asked with no parameter.
        if (received.path.rfind("/static/", 0) == 0) {
            continue;
        }
        Sent sent = sentBy(received);
        api += received.isApi() ? 1 : 0;
        auto named = table.find(sent.request);
        if (named == table.end()) {
            missing[sent.request].insert("(the request)");
            asSent[sent.request] = received.target;
            continue;
        }
        for (const std::string& parameter : sent.parameters) {
            if (!named->second.contains(parameter)) {
                missing[sent.request].insert(parameter);
                asSent[sent.request] = received.target;
            }
        }
    }
    EXPECT_GT(api, 200u) << "the walk drives the server";
    for (const auto& [request, parameters] : missing) {
        std::string names;
        for (const auto& parameter : parameters) {
            names += " " + parameter;
        }
        ADD_FAILURE() << "tools/devserver/README.md does not say how the server honours " << request << ":" << names
                      << " (as sent: " << asSent[request] << ")";
    }
}

} // namespace

} // namespace app_requests_table_test
