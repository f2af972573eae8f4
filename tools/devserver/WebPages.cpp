#include "WebPages.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

namespace devserver {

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
            at += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string queryValue(const std::string& target, const std::string& name) {
    size_t query = target.find('?');
    if (query == std::string::npos) {
        return {};
    }
    std::string rest = target.substr(query + 1);
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = rest.find('&', at);
        std::string field = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (field.rfind(name + "=", 0) == 0) {
            std::string value = field.substr(name.size() + 1);
            return kit::percentDecode(value).value_or(value);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return {};
}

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
