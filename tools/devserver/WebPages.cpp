/*
 * Makes texts and JSON values fit to stand in a page, and wraps finished markup into a whole HTML
 * reply. webPage escapes the title alone and puts body, script and head in as given, so callers
 * must pass texts through htmlText and values through scriptValue beforehand.
 */
#include "WebPages.h"

#include <nlohmann/json.hpp>

namespace devserver {

// Escape a text once per layer: "a<b" gives "a&lt;b", and a second pass would give "a&amp;lt;b",
// which shows as "a&lt;b".
std::string htmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string scriptValue(const nlohmann::json& value) {
    std::string json = value.dump();
    std::string out;
    out.reserve(json.size());
    for (size_t at = 0; at < json.size(); ++at) {
        char c = json[at];
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else if (json.compare(at, 3, "\xE2\x80\xA8") == 0 || json.compare(at, 3, "\xE2\x80\xA9") == 0) {
            out += json[at + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // The separator takes three bytes in UTF-8: two are skipped here and the loop's own
            // step passes the third.
            at += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The script runs before the body is parsed, so code that needs an element must wait for the load
// event. An empty script leaves the element out.
Reply webPage(const std::string& title, const std::string& bodyHTML, const std::string& script,
              const std::string& headHTML) {
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + headHTML + "<title>" + htmlText(title) +
                 "</title>" + (script.empty() ? std::string() : "<script>" + script + "</script>") + "</head><body>" +
                 bodyHTML + "</body></html>";
    return reply;
}

} // namespace devserver
