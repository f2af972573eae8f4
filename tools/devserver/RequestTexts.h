#pragma once
// Every text a request hands the server, checked where it comes in, before any route reads it: the
// headers, the path pairs and form fields, a query, the parts of a multipart post (names, file names
// and kinds, and the text parts' contents), a form body outside the API, and what the fields a route
// reads in an encoding of its own hold once decoded. A text must be UTF-8 (strictly: no overlong
// form, no surrogate, nothing beyond U+10FFFF) without a NUL. The app sends no other; a text kept
// as it came could be written into no kept record and no reply, and a route would fail on it far
// from where it came in.

#include "ServerMessages.h"

#include <map>
#include <optional>
#include <string>

namespace devserver {

// How a route reads a field that holds no plain text, so that what it holds is checked too.
enum class FieldEncoding {
    // Base64 of a text (a comment's content).
    Base64Text,
    // Base64 of JSON: every text of it, its keys too, is checked (a batch of follow changes).
    Base64Json,
};
// By field name.
using FieldEncodings = std::map<std::string, FieldEncoding>;

// The first text of the request the server cannot read, as the refusal names it ("参数 content ...");
// none when it can read them all. A field that does not decode as its encoding says is left to its
// route, which refuses it in its own words.
std::optional<std::string> unreadableTextOf(const ReceivedRequest& received, const FieldEncodings& encodings);

// The refusal of such a request: the envelope with UnreadableTextErrno and the words above.
Reply unreadableTextRefusal(const std::string& errmsg);

} // namespace devserver
