#pragma once
// The app with its own delegate and the three outside clients registered, a server that serves
// share pictures, and readers of what each client was handed. The apps are not installed until a
// test installs them.

#include "net/state/ServerAppFixture.h"

#include "OpenOAuthManager.h"

#include "kit/services/AppURLOpener.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Image.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace share_tests {

// `side` × `side` pixels of noise, which no encoding makes small.
inline kit::ui::ImagePtr noisyPicture(int side) {
    std::string pixels(size_t(side) * side * 4, '\0');
    uint32_t seed = 12345;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        seed = seed * 1103515245u + 12345u;
        pixels[i] = char(seed >> 8);
        pixels[i + 1] = char(seed >> 16);
        pixels[i + 2] = char(seed >> 24);
        pixels[i + 3] = char(0xff);
    }
    return kit::ui::Image::fromARGB32(side, side, side * 4,
                                      {reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size()});
}

class ShareFixture : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        kit::WeChatClient::shared()->registerApp(kit::WeChatClient::configuredAppId(), "zorva");
        kit::WeiboClient::shared()->registerApp(kit::WeiboClient::configuredAppKey());
    }

    static std::shared_ptr<OpenOAuthManager> manager() { return OpenOAuthManager::sharedManager(); }
    static std::shared_ptr<kit::WeChatClient> wechat() { return kit::WeChatClient::shared(); }
    static std::shared_ptr<kit::WeiboClient> weibo() { return kit::WeiboClient::shared(); }
    static std::shared_ptr<kit::QQClient> qq() { return kit::QQClient::shared(); }
    static int64_t pendingApp() { return AppDelegate::current()->OOType; }

    // "weixin", "sinaweibo", "qq" (both of QQ's schemes).
    static void install(std::initializer_list<const char*> apps) {
        auto opener = kit::AppURLOpener::shared();
        for (std::string app : apps) {
            if (app == "qq") {
                opener->setInstalled("mqq", true);
                opener->setInstalled("mqqapi", true);
            } else {
                opener->setInstalled(app, true);
            }
        }
    }
    static void installAll() { install({"weixin", "sinaweibo", "qq"}); }

    // A picture the server serves at `path` ("/static/goods.jpg"); returns its address.
    std::string servePicture(const std::string& path, std::string bytes) {
        devserver::Reply reply;
        reply.body = std::move(bytes);
        reply.contentType = "image/jpeg";
        setReply(path, reply);
        return serverBase() + path;
    }
    // A picture of noise as JPEG at full quality: it encodes large.
    static std::string noisyJpeg(int side) { return noisyPicture(side)->jpegData(1.0).value_or(""); }
    static kit::ui::ImagePtr decoded(const std::string& bytes) { return kit::ui::Image::fromData(bytes); }

    // Turns the loop until the share waiting for its picture went out (or was dropped).
    bool pictureArrived() {
        return waitUntil([] { return !OpenOAuthManager::sharedManager()->isFetchingPicture(); });
    }
    bool nothingHandedOver() const {
        return wechat()->sentRequests().empty() && weibo()->sentMessages().empty() && qq()->sentMessages().empty();
    }
};

} // namespace share_tests
