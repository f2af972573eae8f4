#include "RequestTexts.h"

#include "ApiReplies.h"
#include "DevServerErrnos.h"
#include "FormDecoding.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"
#include "kit/base/Value.h"

#include <algorithm>
#include <string_view>

namespace devserver {

namespace {

// Why the server cannot read the text; none when it can.
std::optional<std::string> faultOf(std::string_view text) {
    if (!kit::isValidUtf8(text)) {
        return "不是 UTF-8 文本";
    }
    if (text.find('\0') != std::string_view::npos) {
        return "含有空字符";
    }
    return std::nullopt;
}

// The same for every text of a JSON value, its keys too: its bytes may be sound while an escape
// ("\u0000") puts a NUL in one.
std::optional<std::string> faultOfJson(const nlohmann::json& value) {
    if (value.is_string()) {
        return faultOf(value.get_ref<const std::string&>());
    }
    for (auto member = value.begin(); value.is_structured() && member != value.end(); ++member) {
        std::optional<std::string> fault = value.is_object() ? faultOf(member.key()) : std::nullopt;
        if (!fault) {
            fault = faultOfJson(*member);
        }
        if (fault) {
            return fault;
        }
    }
    return std::nullopt;
}

// What a field of the encoding holds, once decoded; a value that does not decode is its route's to
// refuse.
std::optional<std::string> faultOfDecoded(const std::string& value, FieldEncoding encoding) {
    std::optional<std::string> decoded = kit::base64Decode(value);
    if (!decoded) {
        return std::nullopt;
    }
    std::optional<std::string> fault = faultOf(*decoded);
    if (!fault && encoding == FieldEncoding::Base64Json) {
        // Read as its route reads it, NULs kept, once within the nesting bound of the app's own reader
        // (which drops them), so that no JSON here is too deep to walk.
        nlohmann::json json =
            kit::parseValue(*decoded) ? nlohmann::json::parse(*decoded, nullptr, false) : nlohmann::json();
        fault = faultOfJson(json);
    }
    return fault ? std::optional("解码后" + *fault) : std::nullopt;
}

// A name the refusal can show whatever it holds.
std::string shownName(const std::string& name) {
    std::string shown = kit::repairedUtf8(name);
    std::replace(shown.begin(), shown.end(), '\0', '?');
    return shown;
}

// Looks at the texts one by one and keeps the first fault.
class TextCheck {
public:
    explicit TextCheck(const FieldEncodings& encodings) : m_encodings(encodings) {}

    // A field's name and value; `kind` says where it came ("参数", "请求头"), `part` what of the
    // field the value is ("": the value itself).
    void field(const char* kind, const std::string& name, const std::string& value, const char* part = "") {
        if (m_fault) {
            return;
        }
        if (std::optional<std::string> fault = faultOf(name)) {
            m_fault = std::string(kind) + "名 " + shownName(name) + " " + *fault;
            return;
        }
        std::optional<std::string> fault = faultOf(value);
        if (!fault && !*part) {
            auto encoding = m_encodings.find(name);
            fault = encoding == m_encodings.end() ? std::nullopt : faultOfDecoded(value, encoding->second);
        }
        if (fault) {
            m_fault = std::string(kind) + " " + name + " " + part + *fault;
        }
    }
    void fields(const Pairs& pairs) {
        for (const auto& [name, value] : pairs) {
            field("参数", name, value);
        }
    }

    const std::optional<std::string>& fault() const { return m_fault; }

private:
    const FieldEncodings& m_encodings;
    std::optional<std::string> m_fault;
};

// The query of a request's target, as form fields; the fragment is no part of it.
Pairs queryFields(const std::string& target) {
    size_t query = target.find('?');
    if (query == std::string::npos) {
        return {};
    }
    size_t fragment = target.find('#', query);
    return formFields(
        target.substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1));
}

// A form body the API's pairs do not hold already: that of a path outside the API.
bool isOtherFormBody(const ReceivedRequest& received) {
    std::string type = received.header("Content-Type").value_or("");
    return !received.isApi() && received.files.empty() && type.find("multipart/") == std::string::npos &&
           (type.empty() || type.find("x-www-form-urlencoded") != std::string::npos);
}

} // namespace

std::optional<std::string> unreadableTextOf(const ReceivedRequest& received, const FieldEncodings& encodings) {
    TextCheck check(encodings);
    for (const auto& [name, value] : received.headers) {
        check.field("请求头", name, value);
    }
    check.fields(received.pairs);
    check.fields(queryFields(received.target));
    if (isOtherFormBody(received)) {
        check.fields(formFields(received.body));
    }
    for (const UploadedFile& part : received.files) {
        if (part.filename.empty()) {
            check.field("参数", part.field, part.content);
        } else {
            check.field("参数", part.field, part.filename, "的文件名");
        }
        check.field("参数", part.field, part.contentType, "的类型");
    }
    return check.fault();
}

Reply unreadableTextRefusal(const std::string& errmsg) {
    return refused(UnreadableTextErrno, errmsg);
}

} // namespace devserver
