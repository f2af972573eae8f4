/*
 * Runs the seller audit page in a web view and turns its typed messages into alerts, copied ids, a
 * pushed guide or a lower count of waiting sellers. Alerts that lead further carry a tag, by which
 * mmAlertView() picks the next step. The count is kept in the app settings, and the user's union
 * information supplies it until the settings hold one.
 */
#include "CerViewController.h"

#include "GetCodeViewController.h"
#include "MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

// Messages that prompt or guide; any other typed message reports a confirmed seller.
constexpr std::array<const char*, 5> PromptTypes{"clocking", "clipWeixin", "confirmCodeGuide", "codeError",
                                                 "codeWrong"};

// A new prompt handled in handleTypedMessage() must be listed in PromptTypes too, or it would also
// lower the count.
bool isPrompt(const std::string& type) {
    for (const char* prompt : PromptTypes) {
        if (type == prompt) {
            return true;
        }
    }
    return false;
}

} // namespace

void CerViewController::viewDidLoad() {
    UnionBridgePage::viewDidLoad();
    setTitle("我的微商联盟");
    createWebView(pageURL(PagePath, true));
    attachBridge();
    showIndicator();
}

void CerViewController::handleTypedMessage(const std::string& type, const kit::Value& message) {
    std::string text = kit::readText(message, "data");
    if (type == "clocking") {
        showTimeAlert();
    } else if (type == "clipWeixin") {
        copeWeiXinId(text, WeiXinCopiedTag);
    } else if (type == "confirmCodeGuide") {
        gotoGetCodeVC();
    } else if (type == "codeError" || type == "codeWrong") {
        // The second button asks how to get the code; mmAlertView() recognises this alert by its
        // tag and opens the guide.
        auto alert = MMCustomAlertView::initWithTitle("", text, "取消", "如何获取确认码?", "exc_not.png", {20, 2},
                                                      MMCustomAlertView::Cancel::Left);
        alert->setATag(CodeErrorTag);
        alert->setDelegate(weakSelf<CerViewController>());
        alert->show();
    }
    // Types that matched no branch above arrive here as well, and those lower the count.
    if (!isPrompt(type)) {
        lowerNotAuditCount();
    }
}

int64_t CerViewController::notAuditCount() {
    kit::Value stored = kit::AppContext::current().settings().objectForKey(NotAuditCountKey);
    // Tests for presence, not value, so a stored 0 stands. With 3 in the union information, the
    // first confirmation stores 2, and later calls read that 2.
    if (std::optional<int64_t> count = kit::integerOf(stored)) {
        return *count;
    }
    auto info = MMUserInfoManager::sharedPaser()->weishangInfo();
    return info ? kit::readInteger(*info, NotAuditCountKey) : 0;
}

void CerViewController::lowerNotAuditCount() {
    int64_t count = notAuditCount();
    if (count <= 0) {
        return;
    }
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setInteger(NotAuditCountKey, count - 1);
    settings.synchronize();
}

void CerViewController::showTimeAlert() {
    MMCustomAlertView::initWithTitle("", "24小时内没有被确认的微商将交与其他审核员审核", "确定", "", "exc_not.png",
                                     {20, 2}, MMCustomAlertView::Cancel::Left)
        ->show();
}

void CerViewController::gotoGetCodeVC() {
    pushScreen(std::make_shared<GetCodeViewController>());
}

void CerViewController::openWeiXin() {
    openWeChatClient();
}

void CerViewController::mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) {
    if (buttonIndex != 1) {
        return;
    }
    // Index 1 is the second button. WeiXinCopiedTag is the tag passed to copeWeiXinId() for
    // "clipWeixin" messages.
    if (alert.aTag() == CodeErrorTag) {
        gotoGetCodeVC();
    } else if (alert.aTag() == WeiXinCopiedTag) {
        openWeiXin();
    }
}

void CerViewController::touchesBegan(const kit::ui::Touches&) {
    gotoGetCodeVC();
}
