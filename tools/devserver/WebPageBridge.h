#pragma once
// The web pages of the seller union and of the activities, which speak to the app through its
// bridge: each button sends the app a message, typed (a text holding an object with "type") or an
// action (an object with "action"), and the texts the app sends back show in "#from-app". What a
// request carries reaches a page as text only (WebPages.h).

#include "DevServer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace devserver {

struct PageButton {
    std::string label;
    // An object with "action" goes to the app as it is, any other as its JSON text.
    nlohmann::json message;
};

// A page titled `title` with `bodyHTML` (markup the caller made of escaped texts) and a paragraph
// of each button under it. A message in `onLoad` goes to the app once the page has loaded: what a
// form the page posted came to.
Reply bridgePage(const std::string& title, const std::string& bodyHTML, const std::vector<PageButton>& buttons,
                 const nlohmann::json& onLoad = nullptr);

// Answers the page's route with `page`. A web view sends no request signature: the page is open as
// the server's other pages are.
void addPageRoute(DevServer& server, const std::string& route, RouteHandler page);

// A paragraph holding the button, for pages that place buttons among their own markup.
std::string buttonHTML(const PageButton& button);

// `text` as a paragraph, escaped; `id` names it when given.
std::string paragraph(const std::string& text, const std::string& id = {});

// A value the page's address carries, as a path pair or in its query; empty when it has none.
std::string pageValue(const ReceivedRequest& received, const std::string& key);

// The moment a page is made as of: the request's own app time, else the app's clock as the server
// last heard it (a web view sends none), else the server's clock.
int64_t pageTime(const ReceivedRequest& received);

} // namespace devserver
