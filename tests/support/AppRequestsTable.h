#pragma once
// The local server's README names every request the app sends with every parameter, saying how the
// server honours each ("What the app asks, and how the server answers"). Every screen test checks
// what the app sent in it against that table (ScreenTest.h), so that a request or a parameter the app
// starts sending cannot be left unanswered unseen, whichever test is the one to send it.

#include "DevServer.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// What a request the server received names: its API route ("Controller/action") or its path, and
// the keys it was sent with: path pairs, query keys and form fields (a page's form posts too).
struct SentRequest {
    std::string request;
    std::vector<std::string> parameters;
};
SentRequest sentBy(const devserver::ReceivedRequest& received);

// The README's table: each request with the parameters and the reply fields its rows name.
class AppRequestsTable {
public:
    static AppRequestsTable read(const std::filesystem::path& readme);
    // The local server's own README, read once.
    static const AppRequestsTable& ofLocalServer();

    size_t size() const { return m_rows.size(); }
    bool names(const std::string& request) const { return m_rows.contains(request); }
    bool names(const std::string& request, const std::string& parameter) const;
    // Whether a reply row of the request names the field ("shop.shop_name"), or an object that
    // holds it ("shop").
    bool namesReply(const std::string& request, const std::string& field) const;

private:
    std::map<std::string, std::set<std::string>> m_rows;
    std::map<std::string, std::set<std::string>> m_replyRows;
};

// Every request the server received while a test ran, by what it names (many thousands of requests
// come to a few hundred names), each name with the first request that sent it. Noted on the server's
// thread, read on the test's.
class SentRequests {
public:
    void note(const devserver::ReceivedRequest& received);
    // One line for each request the table does not name, or names without some of the parameters it
    // was sent with, but the requests `leftOut` names; pictures (wherever a reply puts them) and the
    // pages under /static/ are files asked with no parameter, which no row names.
    std::vector<std::string> outside(const AppRequestsTable& table, const std::set<std::string>& leftOut = {}) const;

private:
    // The request's method, target and form body, as a reader of a failure needs it.
    using AsSent = std::string;

    mutable std::mutex m_mutex;
    std::map<std::string, AsSent> m_requests;
    std::map<std::string, std::map<std::string, AsSent>> m_parameters;
};

} // namespace testing_support
