#pragma once
// The fixture of the seller-profile screen tests: the app's own stack against the local server,
// a stored user (a union member or not, with or without a published profile on the server), the
// notifications the profile screens post written down, and hands that pick an album picture into
// a form.

#include "BundlePicture.h"
#include "net/state/ServerAppFixture.h"
#include "store/StoredCurrentUser.h"

#include "kit/base/Files.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Button.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace union_tests {

// A user of the server's fixtures who has published a profile ("周末小店"), and one who has none.
constexpr const char* SellerSign = "7b52e0aa91cd3f48";
constexpr const char* NewSellerSign = "c0ffee12d4e5f607";

class SellerScreenTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        listen();
    }
    void listen() {
        posts.clear();
        m_observers.clear();
        for (const char* name : {"changeWeiXinModel", "addWeiXin", "GetUserTaskList"}) {
            m_observers.push_back(
                host().context().notifications().addObserver(name, [this, name](const kit::Notification& n) {
                    posts.push_back(std::string(name) + (n.object().has_value() ? " profile" : ""));
                }));
        }
    }
    // A logged-in user with that sign and union status; without "weishang_info" when `status` < 0.
    static void logIn(const std::string& sign, int status, kit::Value info = kit::Value::object()) {
        kit::Value user = {{"uid", "10002"}, {"isActived", true}, {"user_sign", sign}, {"is_weishang", status > 0}};
        if (status >= 0) {
            info["weishang_status"] = status;
            user["weishang_info"] = info;
        }
        ASSERT_TRUE(storeCurrentUser(user));
    }
    // The album holds one picture of that colour; the sheet's "从照片中选取" picks it.
    void pickAlbumPicture(kit::ui::Color colour) {
        auto album = kit::PhotoLibrary::shared()->folder();
        std::filesystem::remove_all(album);
        std::filesystem::create_directories(album);
        auto png = kit::ui::Image::filled(480, 360, colour)->pngData();
        ASSERT_TRUE(kit::writeFileAtomically(album / "IMG_0001.png", *png));
        advance(0.5);
        ASSERT_TRUE(host().tap(pictureButton("head_library.png")));
        advance(1);
        ASSERT_TRUE(std::dynamic_pointer_cast<kit::ui::ImagePickerController>(appNav()->presentedViewController()));
        ASSERT_TRUE(host().tap(host().findTag(1)));
        // The picker reads the picture off the main thread.
        ASSERT_TRUE(waitUntil([] { return kit::ImageLoader::shared()->pendingCount() == 0; }));
        advance(1);
        ASSERT_FALSE(appNav()->presentedViewController());
    }
    std::shared_ptr<kit::ui::Button> pictureButton(const std::string& picture) const {
        return buttonShowing(bundlePicture(picture));
    }
    size_t postsOf(const std::string& post) const { return size_t(std::count(posts.begin(), posts.end(), post)); }

    std::vector<std::string> posts;

private:
    std::vector<kit::ObserverToken> m_observers;
};

} // namespace union_tests
