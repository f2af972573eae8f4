#pragma once
// An SMS code read as the person running the local server reads it: from the line the server told
// of the text message it sent (DevServer::told(), the lines `make run` prints in its terminal),
// "text message to 13600136000: 【露米】验证码 123456，...".

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The code of the latest text message the lines tell as sent to `mobile`; none when none was.
inline std::optional<std::string> codeToldFor(const std::vector<std::string>& told, const std::string& mobile) {
    const std::string to = "text message to " + mobile + ": ";
    const std::string mark = "验证码 ";
    for (auto line = told.rbegin(); line != told.rend(); ++line) {
        size_t at = line->rfind(to, 0) == 0 ? line->find(mark, to.size()) : std::string::npos;
        if (at == std::string::npos) {
            continue;
        }
        size_t start = at + mark.size();
        size_t end = line->find_first_not_of("0123456789", start);
        return line->substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return std::nullopt;
}

} // namespace testing_support
