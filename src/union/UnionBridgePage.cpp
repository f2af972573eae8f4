/*
 * Leads the user from a union web page to WeChat by two ways, the copied-id alert and the share
 * panel. Both end in openWeiXin, which first sends the page a fixed word naming the way taken and
 * then opens the client. Alert and panel are given only weak references to the screen.
 */
#include "UnionBridgePage.h"

#include "FansViewController.h"

#include "kit/services/Pasteboard.h"

void UnionBridgePage::copyToPasteboard(const std::string& text) {
    kit::Pasteboard::general().setString(text);
}

void UnionBridgePage::copeWeiXinId(const std::string& weixinId, int64_t tag) {
    copyToPasteboard(weixinId);
    auto alert =
        MMCustomAlertView::initWithTitle("", "微信号“" + weixinId + "”已成功复制,立即打开微信客户端,添加好友", "取消",
                                         "立即打开微信", "exc_not.png", {20, 2}, MMCustomAlertView::Cancel::Left);
    alert->setATag(tag);
    alert->setDelegate(weakSelf<UnionBridgePage>());
    alert->show();
}

void UnionBridgePage::gotFansVC() {
    pushScreen(std::make_shared<FansViewController>());
}

void UnionBridgePage::openWeiXin(const std::string& text) {
    sendToPage(text);
    openWeChatClient();
}

void UnionBridgePage::createShareView() {
    if (m_sharePanel) {
        // Destroying the panel object is what takes it off the window.
        m_sharePanel.reset();
        return;
    }
    m_sharePanel =
        std::make_unique<UnionSharePanel>(sharePanelLayout(), [weak = weakSelf<UnionBridgePage>()](int64_t tag) {
            if (auto screen = weak.lock()) {
                screen->shareAction(tag);
            }
        });
}

void UnionBridgePage::shareAction(int64_t tag) {
    if (tag != UnionSharePanel::CloseTag) {
        openWeiXin("shareWordFinished");
    }
    // Reached from the panel's own button callback, so nothing of the panel may be used after this
    // line.
    m_sharePanel.reset();
}

void UnionBridgePage::mmAlertView(MMCustomAlertView&, int64_t buttonIndex) {
    // Any other button does nothing more; the id stays on the pasteboard.
    if (buttonIndex == 1) {
        openWeiXin("toWeixinFinished");
    }
}
