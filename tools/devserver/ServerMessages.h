#pragma once
// What a request to the local API server carries and what it is answered with: the server hands
// every request to its routes as a ReceivedRequest and sends what they give back as a Reply. The
// books, catalogues and views the routes ask read requests and make replies through this header
// alone, so none of them depends on the server or on a route.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct UploadedFile {
    std::string field;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct ReceivedRequest {
    std::string method;
    std::string path;   // percent-decoded path, without the query
    std::string target; // the request line's target as sent
    // "/index.php/Mobile/<controller>/<action>/..." requests only.
    std::string controller;
    std::string action;
    // GET: the path pairs after the action, "_a" read as "/"; POST: those and the form body's pairs.
    Pairs pairs;
    Pairs headers; // names as sent (the order is not kept by the HTTP layer)
    std::string body;
    std::vector<UploadedFile> files;
    // API requests: whether the "sign" header matched; other paths: true.
    bool signatureValid = true;
    // The app's clock as the server last heard it before this request: the "timestamp" of the latest
    // request taken as signed that carried one; none before any. A web page's request carries no time
    // of its own, and is answered as of this one, the world the app's requests see.
    std::optional<double> lastAppTime;

    bool isApi() const { return !controller.empty(); }
    // Header lookup ignores case; nullopt when absent.
    std::optional<std::string> header(const std::string& name) const;
    // The last value of a pair; nullopt when absent.
    std::optional<std::string> pair(const std::string& key) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    Pairs headers;
    // The reply waits until releaseHeldReplies() or stop(): lets a test run a client time-out.
    bool hold = false;
    // What a route makes of what it read once its change of the kept state is over, so that the
    // making (a page of many records) holds up no other request: it sets the reply (its body, and its
    // status and kind where they are not the usual ones).
    std::function<void(Reply&)> makeAfterKeeping = nullptr;
};

// The envelope every API reply has.
std::string envelope(int errnoValue, const std::string& errmsg, const std::string& dataJson = "null");
// A reply with its status, body and content type, for tests that set what a route answers.
Reply replyOf(int status, std::string body, std::string contentType = "application/json");

} // namespace devserver
