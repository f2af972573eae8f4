/*
 * Shows a server page and carries out the requests that the page sends through the bridge. The
 * page is set up first and the bridge attached after it; typed messages then reach one dispatcher,
 * which picks the action by "type". Saving a picture takes the longest path: download, then photo
 * album, then a toast or an alert. Its callbacks hold the screen weakly and do nothing once it is
 * gone.
 */
#include "VisibleViewController.h"

#include "CheckViewController.h"
#include "OpenOAuthManager.h"

#include "store/WeiXinModel.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/services/PhotoLibrary.h"

#include <nlohmann/json.hpp>

void VisibleViewController::viewDidLoad() {
    UnionBridgePage::viewDidLoad();
    buildPage("如何快速通过身份认证", pageURL(PagePath, true));
    attachBridge();
}

void VisibleViewController::handleTypedMessage(const std::string& type, const kit::Value& message) {
    // The text is read before the type is known; "faqFans" and "goCheck" make no use of it, and a
    // type not listed below has no effect.
    std::string text = kit::readText(message, "data");
    if (type == "clipWord") {
        Utils::copyToPasteboard(text, true);
    } else if (type == "download") {
        downQrcode(text);
    } else if (type == "clipWeixin") {
        copeWeiXinId(text);
    } else if (type == "faqFans") {
        gotFansVC();
    } else if (type == "clipWordAndGo") {
        OpenOAuthManager::sharedManager()->gotoWeiXin(text);
    } else if (type == "goCheck") {
        goCheckVC();
    }
}

void VisibleViewController::goCheckVC() {
    CheckViewController::open(0);
}

void VisibleViewController::downQrcode(const std::string& url) {
    // A new holder for this download doubles as its identity, which the callback compares by
    // pointer.
    m_qrcode_img = std::make_shared<kit::ui::ImageView>();
    m_qrcodeLoad = UIImageView_WebCache::setImageWithURL(
        m_qrcode_img, url, nullptr, [weak = weakSelf<VisibleViewController>(), holder = m_qrcode_img](bool loaded) {
            auto screen = weak.lock();
            // A newer download has taken the holder's place: only its picture is saved.
            if (!screen || screen->m_qrcode_img != holder) {
                return;
            }
            // A load reported as done must also have left a picture, since the album is handed
            // that picture.
            if (!loaded || !holder->image()) {
                // This text marks the failure and is not shown: the alert has its own fixed
                // wording.
                screen->imageSavedToPhotosAlbum("the picture did not load");
                return;
            }
            kit::PhotoLibrary::shared()->saveImage(holder->image(), [weak](std::optional<std::string> error) {
                if (auto page = weak.lock()) {
                    page->imageSavedToPhotosAlbum(error);
                }
            });
        });
}

void VisibleViewController::imageSavedToPhotosAlbum(const std::optional<std::string>& error) {
    if (!error) {
        Utils::showCusRe(SavedToast);
        return;
    }
    MMCustomAlertView::initWithTitle("保存失败了", "请在 设置 > 隐私 >  照片 中开启“露米”对照片的访问权限", "确定", "",
                                     "", {0, 0}, MMCustomAlertView::Cancel::Left)
        ->show();
}
