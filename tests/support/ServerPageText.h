#pragma once
// What the local server's web pages show, read from their markup: the title and the first heading,
// an article page's comments and their count, and what an article page hands to the app as its
// script and its buttons would hand it: the article the script reports when the page has loaded
// ("jsonloaded"), and the message each button sends when clicked. The headless web view runs no
// script, so the tests play the page's side with these.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The article the page's script reports to the app; null when there is none.
inline nlohmann::json articleOfPage(const std::string& html) {
    size_t start = html.find("info: ");
    size_t end = html.rfind("});\n});");
    if (start == std::string::npos || end == std::string::npos || start > end) {
        return nullptr;
    }
    return nlohmann::json::parse(html.substr(start + 6, end - start - 6), nullptr, false);
}

// Markup text as the page shows it: the entities the server writes read back.
inline std::string unescapedHTML(std::string_view text) {
    static const std::pair<std::string_view, char> Entities[] = {
        {"&quot;", '"'}, {"&#39;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string plain;
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : Entities) {
            if (text.substr(at, entity.size()) == entity) {
                plain += character;
                at += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            plain += text[at++];
        }
    }
    return plain;
}

// The page's buttons by their labels, each with the message it sends the app (its "zorvaSend"
// value, which the server writes as JSON); a message that is no JSON reads as discarded.
inline std::map<std::string, nlohmann::json> pageButtons(const std::string& html) {
    constexpr std::string_view Open = "<button onclick=\"zorvaSend(";
    constexpr std::string_view Close = ")\">";
    std::map<std::string, nlohmann::json> buttons;
    for (size_t at = html.find(Open); at != std::string::npos; at = html.find(Open, at + 1)) {
        size_t message = at + Open.size();
        size_t label = html.find(Close, message);
        size_t end = label == std::string::npos ? label : html.find("</button>", label);
        if (end == std::string::npos) {
            break;
        }
        std::string sent = unescapedHTML(std::string_view(html).substr(message, label - message));
        buttons[unescapedHTML(std::string_view(html).substr(label + Close.size(), end - label - Close.size()))] =
            nlohmann::json::parse(sent, nullptr, false);
    }
    return buttons;
}

// A comment an article page lists: its writer, when it was written ("12-11 20:15", empty when the
// page says not) and its text.
struct PageComment {
    std::string writer;
    std::string time;
    std::string text;
};

// The comments the page lists, in its order.
inline std::vector<PageComment> commentsOfPage(const std::string& html) {
    constexpr std::string_view Open = "<ul id='comment_list'>";
    std::vector<PageComment> comments;
    size_t start = html.find(Open);
    size_t end = start == std::string::npos ? start : html.find("</ul>", start);
    if (end == std::string::npos) {
        return comments;
    }
    std::string_view list = std::string_view(html).substr(start + Open.size(), end - start - Open.size());
    auto between = [](std::string_view item, std::string_view open, std::string_view close) {
        size_t from = item.find(open);
        size_t to = from == std::string_view::npos ? from : item.find(close, from + open.size());
        return to == std::string_view::npos ? std::string()
                                            : unescapedHTML(item.substr(from + open.size(), to - from - open.size()));
    };
    for (size_t at = list.find("<li>"); at != std::string_view::npos;) {
        size_t next = list.find("<li>", at + 4);
        std::string_view item = list.substr(at, next == std::string_view::npos ? next : next - at);
        comments.push_back(
            {between(item, "<b>", "</b>"), between(item, "<span>", "</span>"), between(item, "<p>", "</p>")});
        at = next;
    }
    return comments;
}

// The count the page shows over its comments; -1 for none.
inline int64_t commentCountOfPage(const std::string& html) {
    constexpr std::string_view Open = "<span id='comment_num'>";
    size_t start = html.find(Open);
    size_t end = start == std::string::npos ? start : html.find("</span>", start);
    if (end == std::string::npos) {
        return -1;
    }
    std::string count = html.substr(start + Open.size(), end - start - Open.size());
    return !count.empty() && count.find_first_not_of("0123456789") == std::string::npos ? std::stoll(count) : -1;
}

// The text of the page's first element `tag` ("h1", "title"); empty when it has none.
inline std::string elementText(const std::string& html, std::string_view tag) {
    std::string open = "<" + std::string(tag) + ">";
    size_t start = html.find(open);
    size_t end = start == std::string::npos ? start : html.find("</" + std::string(tag) + ">", start);
    return end == std::string::npos
               ? std::string()
               : unescapedHTML(std::string_view(html).substr(start + open.size(), end - start - open.size()));
}

inline std::string headingOfPage(const std::string& html) {
    return elementText(html, "h1");
}

inline std::string titleOfPage(const std::string& html) {
    return elementText(html, "title");
}

} // namespace testing_support
