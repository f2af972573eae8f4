/*
 * Builds the union's join or invitation-code page and carries out what its messages ask. The
 * status picks the title, while the address stays the same.
 */
#include "CheckViewController.h"

#include "OpenOAuthManager.h"
#include "VisibleViewController.h"

#include "widgets/Utils.h"

#include <nlohmann/json.hpp>

void CheckViewController::open(int64_t cerStatus) {
    auto page = std::make_shared<CheckViewController>();
    page->setCerStatus(cerStatus);
    pushScreen(page);
}

void CheckViewController::setCerStatus(int64_t cerStatus) {
    m_cerStatus = cerStatus;
    // Asking for the view first makes it exist before buildPage() fills it, as this runs ahead of
    // the push.
    view();
    buildPage(cerStatus == 0 ? "加入微商联盟" : "我的露米码", pageURL(PagePath, true));
    attachBridge();
}

void CheckViewController::handleTypedMessage(const std::string& type, const kit::Value& message) {
    const kit::Value* data = kit::member(message, "data");
    std::string text = kit::readText(message, "data");
    if (type == "clipWord") {
        Utils::copyToPasteboard(text, true);
    } else if (type == "clipWeixin") {
        copeWeiXinId(text);
    } else if (type == "goToIdentityGuide") {
        checkbuttonAction();
    } else if (type == "faqFans") {
        gotFansVC();
    } else if (type == "clip") {
        // Missing or null data stops both the copy and the share panel; empty text that is present
        // still goes through.
        if (data && !data->is_null()) {
            copyToPasteboard(text);
            createShareView();
        }
    } else if (type == "clipWordAndGo") {
        OpenOAuthManager::sharedManager()->gotoWeiXin(text);
    }
}

void CheckViewController::checkbuttonAction() {
    pushScreen(std::make_shared<VisibleViewController>());
}
