/*
 * Keeps the cookies inside a curl share handle, not in a container of its own. Reads and writes go
 * through a short-lived transfer handle attached to that share: cookies() turns curl's
 * tab-separated lines into HttpCookie values, and setCookie hands curl a line built the other way.
 * deleteCookie combines the two. Transfers attached to shareHandle() use the same store, under a
 * mutex that curl locks through callbacks.
 */
#include "kit/net/HttpCookieStorage.h"

#include "kit/base/AppContext.h"

#include <curl/curl.h>

#include <mutex>
#include <sstream>
#include <vector>

namespace kit {

namespace {

// One cookie as a line of curl's cookie-file format.
std::string cookieLine(const HttpCookie& cookie) {
    // The leading dot decides the subdomain flag: ".host" gives TRUE, "host" gives FALSE.
    // parseCookieLine skips that field, since the dot already tells.
    bool subdomains = !cookie.domain.empty() && cookie.domain.front() == '.';
    return cookie.domain + "\t" + (subdomains ? "TRUE" : "FALSE") + "\t" + cookie.path + "\t" +
           (cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie.expires) + "\t" + cookie.name + "\t" +
           cookie.value;
}

HttpCookie parseCookieLine(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    // getline yields nothing after a final tab, so a cookie with an empty value gives six fields;
    // padding to seven keeps the indexing below in range.
    fields.resize(7);
    HttpCookie cookie;
    cookie.domain = fields[0];
    constexpr std::string_view HttpOnlyPrefix = "#HttpOnly_";
    if (cookie.domain.starts_with(HttpOnlyPrefix)) {
        cookie.domain.erase(0, HttpOnlyPrefix.size());
    }
    cookie.path = fields[2];
    cookie.secure = fields[3] == "TRUE";
    // An empty field counts as 0, because stoll throws when it finds no digits.
    cookie.expires = fields[4].empty() ? 0 : std::stoll(fields[4]);
    cookie.name = fields[5];
    cookie.value = fields[6];
    return cookie;
}

} // namespace

struct HttpCookieStorage::Impl {
    CURLSH* share = nullptr;
    std::mutex mutex;

    static void lock(CURL*, curl_lock_data, curl_lock_access, void* self) { static_cast<Impl*>(self)->mutex.lock(); }
    static void unlock(CURL*, curl_lock_data, void* self) { static_cast<Impl*>(self)->mutex.unlock(); }

    // Runs `use` with a transfer handle attached to the store (never performed).
    template <class Use> void withHandle(Use&& use) const {
        // Without a handle `use` never runs: cookies() then returns an empty list and setCookie
        // changes nothing.
        CURL* easy = curl_easy_init();
        if (!easy) {
            return;
        }
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        use(easy);
        curl_easy_cleanup(easy);
    }
};

HttpCookieStorage::HttpCookieStorage() : m_impl(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_impl->share = curl_share_init();
    curl_share_setopt(m_impl->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(m_impl->share, CURLSHOPT_LOCKFUNC, &Impl::lock);
    curl_share_setopt(m_impl->share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
    // curl passes this pointer back to lock and unlock; it stays valid because Impl lives on the
    // heap until after the share is cleaned up.
    curl_share_setopt(m_impl->share, CURLSHOPT_USERDATA, m_impl.get());
}

HttpCookieStorage::~HttpCookieStorage() {
    // curl refuses to free a share that transfers are still attached to, so those must be cleaned
    // up first.
    curl_share_cleanup(m_impl->share);
}

std::shared_ptr<HttpCookieStorage> HttpCookieStorage::shared() {
    return AppContext::current().shared<HttpCookieStorage>();
}

void* HttpCookieStorage::shareHandle() const {
    return m_impl->share;
}

std::vector<HttpCookie> HttpCookieStorage::cookies() const {
    std::vector<HttpCookie> cookies;
    m_impl->withHandle([&](CURL* easy) {
        curl_slist* list = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) {
            return;
        }
        for (curl_slist* item = list; item; item = item->next) {
            cookies.push_back(parseCookieLine(item->data));
        }
        curl_slist_free_all(list);
    });
    return cookies;
}

void HttpCookieStorage::setCookie(const HttpCookie& cookie) {
    m_impl->withHandle([&](CURL* easy) { curl_easy_setopt(easy, CURLOPT_COOKIELIST, cookieLine(cookie).c_str()); });
}

void HttpCookieStorage::deleteCookie(const HttpCookie& cookie) {
    // curl removes cookies only all at once: the others are put back.
    std::vector<HttpCookie> kept = cookies();
    // Domain, path and name identify a cookie. Value, expiry and the secure flag are not compared,
    // so a caller holding an outdated value still deletes the stored one.
    std::erase_if(kept, [&](const HttpCookie& stored) {
        return stored.domain == cookie.domain && stored.path == cookie.path && stored.name == cookie.name;
    });
    m_impl->withHandle([](CURL* easy) { curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL"); });
    for (const HttpCookie& stored : kept) {
        setCookie(stored);
    }
}

} // namespace kit
