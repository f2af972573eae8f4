#pragma once
// The union pages that talk to the app through their own message handlers (the join page, the
// identity guide and the audit page): what they share is the copied-WeChat-id alert, copying a
// text for the page, and the share panel that sends the user on to WeChat.

#include "UnionSharePanel.h"
#include "UnionWebPage.h"

#include "widgets/MMCustomAlertView.h"

#include <cstdint>
#include <memory>
#include <string>

class UnionBridgePage : public UnionWebPage, public MMCustomAlertViewDelegate {
public:
    // A text onto the general pasteboard, without a toast.
    static void copyToPasteboard(const std::string& text);
    // Copies the WeChat id and offers to open WeChat with it; this screen hears the buttons.
    void copeWeiXinId(const std::string& weixinId, int64_t tag = 0);
    // Pushes the page explaining why to join the union.
    void gotFansVC();
    // Sends `text` to the page, then opens WeChat when it is installed.
    void openWeiXin(const std::string& text);

    // Opens the share panel, or closes it when it is open.
    void createShareView();
    // A panel button: any but "关闭" tells the page and opens WeChat; then the panel closes.
    void shareAction(int64_t tag);
    const UnionSharePanel* sharePanel() const { return m_sharePanel.get(); }

    // The copied-id alert's right button tells the page and opens WeChat.
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

protected:
    virtual UnionSharePanel::Layout sharePanelLayout() const { return UnionSharePanel::joinPageLayout(); }

private:
    std::unique_ptr<UnionSharePanel> m_sharePanel;
};
