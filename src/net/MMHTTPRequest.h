#pragma once
// One request to the app's API server (signed, with the common headers) or to the statistics
// server (plain). The owner creates it with a factory, sets its tag and body, starts it and hears
// exactly one reply or failure on the main loop; then the request forgets its delegate. A running
// request keeps itself alive, so nobody needs to hold it. A request sent with a user's sign belongs
// to that user: when the stored user has changed by the time it ends (a logout, another login), its
// reply or failure is dropped, so that nothing of the last user is written for the next one, and
// the owner hears the failure of a cancelled request instead, so that it stops waiting as it does
// after any failure; while it hears it, no tip or toast shows (see QuietFailures).

#include "MMHTTPRequestDelegate.h"
#include "SentUserSign.h"

#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MMHTTPRequest : public std::enable_shared_from_this<MMHTTPRequest> {
public:
    using Delegate = std::weak_ptr<MMHTTPRequestDelegate>;
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // GET to base + path form (a nil form leaves the base alone); the form's pairs are signed.
    static std::shared_ptr<MMHTTPRequest> getWithBaseURLString(std::string_view base,
                                                               std::optional<std::string_view> form, Delegate delegate);
    // POST to the base; the form's pairs are only signed (the owner sets the body).
    static std::shared_ptr<MMHTTPRequest>
    postWithBaseURLString(std::string_view base, std::optional<std::string_view> form, Delegate delegate);
    // POST of a form to the base: the pairs are signed as they are (a value holding "_a" or "/"
    // is signed as the server reads it from the body) and sent as the form body.
    static std::shared_ptr<MMHTTPRequest> postFormWithBaseURLString(std::string_view base, const Pairs& pairs,
                                                                    Delegate delegate);
    // A ready URL, taken as it is; nothing is signed but the time and the user.
    static std::shared_ptr<MMHTTPRequest> requestWithURL(std::string url, Delegate delegate);
    static std::shared_ptr<MMHTTPRequest> initWithURL(std::string url, Delegate delegate);

    // A path form of pairs, "key/value/key/value", with "/" inside a value written "_a" so that a
    // value never adds or moves a pair.
    static std::string pathForm(const Pairs& pairs);
    // A form body of the same pairs, each key and value form-encoded ("+" as "%2B").
    static std::string formBody(const Pairs& pairs);
    // Every "+" as "%2B" (for values put into a body by hand).
    static std::string replaceSpecialSharacters(std::string_view text);

    // The signature of a dictionary with the configured prefix and suffix.
    static std::string signFromDictForm(const std::map<std::string, std::string>& dictForm);
    // Key order of the signature: digit runs by their value ("k9" before "k10"), the rest by
    // character code.
    static bool signatureKeyLess(const std::string& left, const std::string& right);

    void startRequest();
    void startStatRequest();
    // Drops the HTTP request and the delegate and stops the connection: no callback follows.
    void cancelRequest();
    // It ended for a former user: its reply was dropped, and the owner heard a cancelled failure.
    bool wasDropped() const { return m_dropped; }
    // Sent with the sign of a user who has left since: dropped, or to be dropped when it ends.
    bool isForFormerUser() const { return m_dropped || m_sentUserSign.belongsToFormerUser(); }

    const std::string& responseData() const { return m_responseData; }
    // The HTTP status of the last response head; 0 until one arrived.
    int statusCode() const { return m_statusCode; }
    // The transport failure the request ended with, if it failed.
    const std::optional<kit::HttpError>& error() const { return m_error; }
    const std::string& url() const { return m_url; }
    std::shared_ptr<MMHTTPRequestDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }
    const kit::Value& otherInfo() const;
    void setOtherInfo(kit::Value otherInfo);
    const std::map<std::string, std::string>& dictForm() const { return m_dictForm; }
    const std::string& httpBody() const { return m_httpBody; }
    void setHTTPBody(std::string body) { m_httpBody = std::move(body); }
    const std::string& httpMethod() const { return m_httpMethod; }
    void setHTTPMethod(std::string method) { m_httpMethod = std::move(method); }
    // The app sends it again and again on a clock of its own (see kit::HttpRequest::periodic).
    void setPeriodic(bool periodic) {
        if (m_request) {
            m_request->periodic = periodic;
        }
    }
    // Sets one header of the HTTP request at once (replacing one of the same name).
    void setValueForHTTPHeaderField(std::string value, std::string field);
    // The HTTP request as it is (or was) sent; nullptr once cleared.
    const kit::HttpRequest* requests() const { return m_request.get(); }
    const std::shared_ptr<kit::HttpTask>& connection() const { return m_connection; }

    // Use the factories.
    struct Private {};
    MMHTTPRequest(Private, std::string method, Delegate delegate);

private:
    void initRequestWithStrU(std::string_view base, std::optional<std::string_view> form);
    void setFormDictWithStrForm(std::optional<std::string_view> form);
    void addCommonHeaders();
    void start();
    // Ends the request for a user who has left: what arrived is dropped, and the owner hears the
    // failure of a cancelled request.
    void drop();

    std::string m_responseData;
    int m_statusCode = 0;
    std::optional<kit::HttpError> m_error;
    std::string m_url;
    SentUserSign m_sentUserSign;
    bool m_dropped = false;
    Delegate m_delegate;
    int64_t m_tag = 0;
    std::unique_ptr<kit::Value> m_otherInfo;
    std::map<std::string, std::string> m_dictForm;
    std::string m_httpBody;
    std::string m_httpMethod;
    std::unique_ptr<kit::HttpRequest> m_request;
    std::shared_ptr<kit::HttpTask> m_connection;
};
