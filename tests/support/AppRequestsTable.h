#pragma once
// The local server's README names every request the app sends with every parameter, saying how it
// is sent and how the server honours each ("What the app asks, and how the server answers"). Every
// screen test checks what the app sent in it against that table (ScreenTest.h), so that a request or
// a parameter the app starts sending cannot be left unanswered unseen, whichever test is the one to
// send it.

#include "DevServer.h"

#include <compare>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// How a request came: its method and where its pairs were.
struct SentShape {
    std::string method;
    bool pathPairs = false; // after an API route's action
    bool query = false;
    bool multipart = false;

    auto operator<=>(const SentShape&) const = default;
    // "POST with pairs in its path", as a failure names it.
    std::string words() const;
};

// What a request the server received names: its API route ("Controller/action") or its path, the
// keys it was sent with (path pairs, query keys and form fields, a page's form posts too), and how.
struct SentRequest {
    std::string request;
    std::vector<std::string> parameters;
    SentShape shape;
};
SentRequest sentBy(const devserver::ReceivedRequest& received);

// The README's table: each request with the line that says how it is sent, and the parameters and
// the reply fields its rows name.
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
    // Where the line on how the request is sent says otherwise than `shape`: the line's words. It
    // is read for "GET path", "GET without pairs", "POST form" (pairs in a form body only), "POST"
    // with "pairs in the path", and "Signed multipart upload"; a page's line, loaded by a web view,
    // is not read.
    std::optional<std::string> misstates(const std::string& request, const SentShape& shape) const;

private:
    std::map<std::string, std::set<std::string>> m_rows;
    std::map<std::string, std::set<std::string>> m_replyRows;
    std::map<std::string, std::string> m_howSent;
};

// Every request the server received while a test ran, by what it names (many thousands of requests
// come to a few hundred names), each name and way of sending it with the first request that sent
// it. Noted on the server's thread, read on the test's.
class SentRequests {
public:
    void note(const devserver::ReceivedRequest& received);
    // One line for each request the table does not name, names without some of the parameters it
    // was sent with, or says is sent otherwise, but the requests `leftOut` names; pictures (wherever
    // a reply puts them) and the pages under /static/ are files asked with no parameter, which no
    // row names.
    std::vector<std::string> outside(const AppRequestsTable& table, const std::set<std::string>& leftOut = {}) const;

private:
    // The request's method, target and form body, as a reader of a failure needs it.
    using AsSent = std::string;

    mutable std::mutex m_mutex;
    std::map<std::string, std::map<SentShape, AsSent>> m_requests;
    std::map<std::string, std::map<std::string, AsSent>> m_parameters;
};

} // namespace testing_support
