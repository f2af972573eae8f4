#pragma once
// The cookies of the running app, shared by every HTTP request and web page it loads: a reply's
// "Set-Cookie" is kept here and sent back with later requests to its host, as a phone's shared
// cookie store does. The app lists and deletes them (a logout of an outside login clears them).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct HttpCookie {
    std::string domain; // host, or ".host" for the host and its subdomains
    std::string path = "/";
    std::string name;
    std::string value;
    bool secure = false;
    int64_t expires = 0; // Unix seconds; 0: ends with the run

    bool operator==(const HttpCookie&) const = default;
};

class HttpCookieStorage {
public:
    HttpCookieStorage();
    ~HttpCookieStorage();
    HttpCookieStorage(const HttpCookieStorage&) = delete;
    HttpCookieStorage& operator=(const HttpCookieStorage&) = delete;

    // The running app's store; the shared HTTP client keeps its cookies here.
    static std::shared_ptr<HttpCookieStorage> shared();

    std::vector<HttpCookie> cookies() const;
    void setCookie(const HttpCookie& cookie);
    void deleteCookie(const HttpCookie& cookie);

    // The curl share handle the HTTP client attaches its transfers to.
    void* shareHandle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit
