/*
 * Builds, signs, sends and ends one HTTP request. A factory escapes the URL and collects the pairs
 * to be signed in m_dictForm; startRequest() adds the time and the user to them, signs the lot and
 * hands the request to the client, while startStatRequest() sends without these headers. When the
 * client answers, the callbacks first check whether the stored user is still the one the request
 * was sent for, then tell the delegate or drop the reply. Both ways end in cancelRequest(), which
 * clears the HTTP request, so an object can be started once and not again.
 */
#include "MMHTTPRequest.h"

#include "QuietFailures.h"

#include "AppConfig.h"
#include "SentUserSign.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double TimeoutSeconds = 10;

// Empty parts are kept, so keys and values hold their places: "a//b/1" gives "a", "", "b", "1". An
// empty text gives one empty part, not none.
std::vector<std::string> splitAtSlash(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find('/', start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Percent-escapes what a URL cannot hold (spaces, quotes, non-ASCII, "%", "#" ...) and keeps
// letters, digits, "-._~" and the characters of `kept`.
std::string escapeForUrl(std::string_view text, std::string_view kept) {
    static const char* hex = "0123456789ABCDEF";
    std::string escaped;
    // The bytes are taken as unsigned because a negative char would index outside the hex digits.
    // A two-byte UTF-8 "é" (C3 A9) becomes "%C3%A9".
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || kept.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            escaped.push_back(static_cast<char>(c));
        } else {
            escaped.push_back('%');
            escaped.push_back(hex[c >> 4]);
            escaped.push_back(hex[c & 15]);
        }
    }
    return escaped;
}

// Reserved characters that stay as they are in the base URL.
constexpr std::string_view BaseKept = "/?&=+:!$'()*,;@";
// In the path form a "?" would start a query and cut the pairs, so it is escaped there too.
constexpr std::string_view FormKept = "/&=+:!$'()*,;@";

// The path form escaped segment by segment. A segment of only "." or ".." would be read as a dot
// segment by URL layers on the way and drop or move pairs, so its dots are escaped; the server
// decodes each segment after splitting the path, and reads them back as they were.
std::string escapePathForm(std::string_view form) {
    std::string escaped;
    bool first = true;
    for (const std::string& segment : splitAtSlash(form)) {
        // The slash goes in front of each segment but the first, so empty segments survive and an
        // empty value still holds its place between two slashes.
        if (!first) {
            escaped += '/';
        }
        first = false;
        if (segment == "." || segment == "..") {
            // escapeForUrl() would leave these dots as they are, since "." counts as plain there.
            for (size_t i = 0; i < segment.size(); ++i) {
                escaped += "%2E";
            }
        } else {
            escaped += escapeForUrl(segment, FormKept);
        }
    }
    return escaped;
}

// Header names are compared without regard to case, as HTTP does. A header already there gets the
// new value but keeps its old spelling and place.
void setHeader(kit::HttpHeaders& headers, std::string field, std::string value) {
    auto sameName = [&](const auto& header) {
        return std::equal(header.first.begin(), header.first.end(), field.begin(), field.end(),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    };
    if (auto found = std::find_if(headers.begin(), headers.end(), sameName); found != headers.end()) {
        found->second = std::move(value);
    } else {
        headers.emplace_back(std::move(field), std::move(value));
    }
}

// One lasting object, so that otherInfo() can return a reference even when nothing was set.
const kit::Value& emptyObject() {
    static const kit::Value empty = kit::Value::object();
    return empty;
}

} // namespace

// The factories create the object with make_shared because start() and drop() call
// shared_from_this(), which throws for an object no shared_ptr owns.
MMHTTPRequest::MMHTTPRequest(Private, std::string method, Delegate delegate)
    : m_delegate(std::move(delegate)), m_httpMethod(std::move(method)),
      m_request(std::make_unique<kit::HttpRequest>()) {
    m_request->timeoutSeconds = TimeoutSeconds;
}

std::shared_ptr<MMHTTPRequest>
MMHTTPRequest::getWithBaseURLString(std::string_view base, std::optional<std::string_view> form, Delegate delegate) {
    auto request = std::make_shared<MMHTTPRequest>(Private{}, "GET", std::move(delegate));
    request->initRequestWithStrU(base, form);
    return request;
}

std::shared_ptr<MMHTTPRequest>
MMHTTPRequest::postWithBaseURLString(std::string_view base, std::optional<std::string_view> form, Delegate delegate) {
    auto request = std::make_shared<MMHTTPRequest>(Private{}, "POST", std::move(delegate));
    request->initRequestWithStrU(base, form);
    return request;
}

std::shared_ptr<MMHTTPRequest> MMHTTPRequest::postFormWithBaseURLString(std::string_view base, const Pairs& pairs,
                                                                        Delegate delegate) {
    auto request = postWithBaseURLString(base, std::nullopt, std::move(delegate));
    // The pairs go into the signed dictionary directly, without the "_a" decoding of a path form.
    // Empty values are not signed, and of a repeated key the last value that is not empty counts.
    for (const auto& [key, value] : pairs) {
        if (!value.empty()) {
            request->m_dictForm[key] = value;
        }
    }
    request->setHTTPBody(formBody(pairs));
    return request;
}

std::shared_ptr<MMHTTPRequest> MMHTTPRequest::requestWithURL(std::string url, Delegate delegate) {
    auto request = std::make_shared<MMHTTPRequest>(Private{}, "GET", std::move(delegate));
    request->m_url = std::move(url);
    request->m_request->url = request->m_url;
    return request;
}

std::shared_ptr<MMHTTPRequest> MMHTTPRequest::initWithURL(std::string url, Delegate delegate) {
    return requestWithURL(std::move(url), std::move(delegate));
}

// The form becomes part of the URL for a GET alone; for a POST it is just signed. The dictionary
// is filled from the form before escaping, so the signature covers the plain values. A base "x"
// with the form "id/5" gives "x/id/5", and so does a base "x/".
void MMHTTPRequest::initRequestWithStrU(std::string_view base, std::optional<std::string_view> form) {
    std::string url = escapeForUrl(base, BaseKept);
    if (m_httpMethod == "GET" && form) {
        if (!base.empty() && base.back() != '/') {
            url += '/';
        }
        url += escapePathForm(*form);
    }
    m_url = url;
    m_request->url = url;
    setFormDictWithStrForm(form);
}

void MMHTTPRequest::setFormDictWithStrForm(std::optional<std::string_view> form) {
    if (!form) {
        return;
    }
    std::vector<std::string> parts = splitAtSlash(*form);
    if (parts.size() < 2) {
        return;
    }
    // Takes key and value in turn and turns "_a" back into "/": "dir/x_ay/n" signs dir as "x/y"
    // and ignores the last key, which has no value.
    for (size_t at = 0; at + 1 < parts.size(); at += 2) {
        std::string value = kit::replaceAll(parts[at + 1], "_a", "/");
        if (!value.empty()) {
            m_dictForm[parts[at]] = value;
        }
    }
}

std::string MMHTTPRequest::pathForm(const Pairs& pairs) {
    std::string form;
    for (const auto& [key, value] : pairs) {
        // The value "x/y" is written "x_ay", the form setFormDictWithStrForm() reads back before
        // signing. An empty value leaves two slashes in a row, which keeps the later pairs in
        // step.
        std::string written = kit::replaceAll(value, "/", "_a");
        if (!form.empty()) {
            form += '/';
        }
        form += key + "/" + written;
    }
    return form;
}

std::string MMHTTPRequest::formBody(const Pairs& pairs) {
    return kit::formBody(pairs);
}

std::string MMHTTPRequest::replaceSpecialSharacters(std::string_view text) {
    return kit::replaceAll(text, "+", "%2B");
}

// Walks both keys side by side, comparing digit runs as numbers and other characters by their
// code. For "k9" and "k10" the "k" is equal, then the runs have one and two digits, so "k9" comes
// first; plain text order would put "k10" first.
bool MMHTTPRequest::signatureKeyLess(const std::string& left, const std::string& right) {
    auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    size_t i = 0;
    size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (!isDigit(left[i]) || !isDigit(right[j])) {
            if (left[i] != right[j]) {
                return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
            }
            ++i;
            ++j;
            continue;
        }
        // Compare the two digit runs by value: skip leading zeros, then the longer run is larger.
        while (i < left.size() && left[i] == '0') {
            ++i;
        }
        while (j < right.size() && right[j] == '0') {
            ++j;
        }
        size_t leftEnd = i;
        size_t rightEnd = j;
        while (leftEnd < left.size() && isDigit(left[leftEnd])) {
            ++leftEnd;
        }
        while (rightEnd < right.size() && isDigit(right[rightEnd])) {
            ++rightEnd;
        }
        // Nothing is converted to a number, so a run of any length is compared without overflow.
        // Once the lengths are equal, text order and number order are the same.
        if (leftEnd - i != rightEnd - j) {
            return leftEnd - i < rightEnd - j;
        }
        int order = left.compare(i, leftEnd - i, right, j, rightEnd - j);
        if (order != 0) {
            return order < 0;
        }
        i = leftEnd;
        j = rightEnd;
    }
    // At least one key is used up here, so the one with nothing left comes first: "k" before "k1".
    if (left.size() - i != right.size() - j) {
        return left.size() - i < right.size() - j;
    }
    // Equal by value ("k01" and "k1"): keep a fixed order all the same.
    return left < right;
}

// Joins the values between prefix and suffix and hashes the text; the keys count by their order
// alone. The map is sorted as plain text, so its entries are sorted again: with k10 = "a" and k9 =
// "b" the middle part is "ba", not "ab".
std::string MMHTTPRequest::signFromDictForm(const std::map<std::string, std::string>& dictForm) {
    std::vector<const std::pair<const std::string, std::string>*> entries;
    for (const auto& entry : dictForm) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto* left, const auto* right) { return signatureKeyLess(left->first, right->first); });
    auto config = AppConfig::shared();
    std::string text = config->apiSignPrefix();
    for (const auto* entry : entries) {
        text += entry->second;
    }
    text += config->apiSignSuffix();
    return kit::sha1Hex(text);
}

const kit::Value& MMHTTPRequest::otherInfo() const {
    return m_otherInfo ? *m_otherInfo : emptyObject();
}

void MMHTTPRequest::setOtherInfo(kit::Value otherInfo) {
    m_otherInfo = std::make_unique<kit::Value>(std::move(otherInfo));
}

// Does nothing once cancelRequest() has cleared the HTTP request.
void MMHTTPRequest::setValueForHTTPHeaderField(std::string value, std::string field) {
    if (m_request) {
        setHeader(m_request->headers, std::move(field), std::move(value));
    }
}

void MMHTTPRequest::addCommonHeaders() {
    kit::AppContext& app = kit::AppContext::current();
    std::string deviceToken = app.settings().stringForKey("deviceToken");
    char timestamp[32];
    // Writes the time as a whole number, rounded. The same text goes into the header and the
    // signed dictionary, so the two cannot differ.
    std::snprintf(timestamp, sizeof timestamp, "%.0f", app.now());
    // Kept in the request, not just sent: the callbacks ask it later whether the user has changed
    // since.
    m_sentUserSign = SentUserSign::ofStoredUser();
    const std::string& userSign = m_sentUserSign.sign();

    setValueForHTTPHeaderField("appstore", "appchannel");
    setValueForHTTPHeaderField("100", "versionid");
    setValueForHTTPHeaderField("2", "apptype");
    setValueForHTTPHeaderField(deviceToken.empty() ? "devicetoken" : deviceToken, "devicetoken");
    setValueForHTTPHeaderField(timestamp, "timestamp");
    m_dictForm["timestamp"] = timestamp;
    setValueForHTTPHeaderField(userSign, "usersign");
    // Without a user the header is still set, but the signature leaves the pair out, as it does
    // other empty values.
    if (!userSign.empty()) {
        m_dictForm["user_sign"] = userSign;
    }
    // Must come last: the signature covers the time and the user sign put into m_dictForm above.
    setValueForHTTPHeaderField(signFromDictForm(m_dictForm), "sign");
}

void MMHTTPRequest::startRequest() {
    // A second start while the request runs does nothing, nor does a start after it was cancelled
    // or has ended.
    if (!m_request || m_connection) {
        return;
    }
    addCommonHeaders();
    start();
}

// Sends without the common headers and the signature, and as a POST whatever method was set
// before.
void MMHTTPRequest::startStatRequest() {
    if (!m_request || m_connection) {
        return;
    }
    m_httpMethod = "POST";
    start();
}

void MMHTTPRequest::start() {
    m_request->method = m_httpMethod;
    if (!m_httpBody.empty()) {
        m_request->body = m_httpBody;
    }
    // The callbacks hold the request, so a request nobody keeps still completes.
    auto self = shared_from_this();
    kit::HttpCallbacks callbacks;
    callbacks.onResponse = [self](const kit::HttpResponse& response) {
        self->m_responseData.clear();
        self->m_statusCode = response.statusCode;
        // The head is kept from the delegate, but the request runs on; onFinish or onFail drops it
        // and tells the owner.
        if (self->m_sentUserSign.belongsToFormerUser()) {
            return;
        }
        if (auto delegate = self->m_delegate.lock()) {
            delegate->requestDidReceiveResponse(*self, response);
        }
    };
    callbacks.onFinish = [self](const kit::HttpResponse& response, std::string body) {
        self->m_statusCode = response.statusCode;
        if (self->m_sentUserSign.belongsToFormerUser()) {
            self->drop();
            return;
        }
        if (auto delegate = self->m_delegate.lock()) {
            // Stored before the delegate is called, because it reads the body from responseData().
            // With no delegate left, the body is not kept.
            self->m_responseData = std::move(body);
            delegate->requestDidFinishLoading(*self);
        }
        // Comes after the delegate, which can still look at requests() during its call. If the
        // delegate has already cancelled the request, this finds nothing left to clear.
        self->cancelRequest();
    };
    callbacks.onFail = [self](const kit::HttpError& error) {
        // Set before the delegate hears of it, because MMReplyEnvelope::read() tells a failure by
        // error().
        self->m_error = error;
        if (self->m_sentUserSign.belongsToFormerUser()) {
            self->drop();
            return;
        }
        if (auto delegate = self->m_delegate.lock()) {
            delegate->requestDidFailWithError(*self, error);
        }
        self->cancelRequest();
    };
    m_connection = kit::HttpClient::shared()->send(*m_request, std::move(callbacks));
}

void MMHTTPRequest::drop() {
    // Cancelling may release the callbacks that hold this request, so it holds itself until the
    // owner has been told.
    auto keep = shared_from_this();
    // Taken before cancelRequest() clears m_delegate; otherwise there would be no one left to
    // tell.
    std::shared_ptr<MMHTTPRequestDelegate> delegate = m_delegate.lock();
    m_dropped = true;
    m_responseData.clear();
    // Replaces a transport error that onFail may have stored, so the owner sees a cancelled
    // request in both cases.
    m_error = kit::HttpError{kit::HttpError::UrlDomain, kit::HttpError::Cancelled, "sent for a user who has left"};
    cancelRequest();
    if (delegate) {
        // The owner stops waiting as after a failure, but has nothing to tell.
        QuietFailures::tellDropped([&] { delegate->requestDidFailWithError(*this, *m_error); });
    }
}

void MMHTTPRequest::cancelRequest() {
    m_request.reset();
    m_delegate.reset();
    // The member is empty before cancel() runs, so a call back into cancelRequest() does not
    // cancel the connection twice.
    if (auto connection = std::move(m_connection)) {
        connection->cancel();
    }
}
