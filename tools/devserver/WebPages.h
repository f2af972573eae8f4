#pragma once
// The local server's web pages (articles, the seller union, shop pages) are put together here, so
// that whatever a request carries reaches a page as text only: in its markup as escaped text, in its
// scripts as a JSON value that cannot close the script.

#include "ServerMessages.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace devserver {

// `text` as HTML text, fit for an element's content or a quoted attribute.
std::string htmlText(std::string_view text);

// `value` as a JavaScript value inside a <script> element: "<", ">", "&" and the JavaScript line
// breaks U+2028 and U+2029 are written as \u escapes, so no text of it ends the script.
std::string scriptValue(const nlohmann::json& value);

// An HTML page titled `title` (given as text) whose body is `bodyHTML`, with `script` in its head.
// `headHTML` adds markup of the caller's own to the head.
Reply webPage(const std::string& title, const std::string& bodyHTML, const std::string& script = {},
              const std::string& headHTML = {});

} // namespace devserver
