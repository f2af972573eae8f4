#pragma once
// The menu web page: the page of one get-fans menu (menus 7 and 10) over the whole screen, its
// messages carried out by the shared web-page dispatcher, and once the page is in a help button
// that explains how to use it, offers to share it to the WeChat timeline and leads to its
// strategy page.

#include "UnionWebPage.h"

#include "widgets/MMCustomAlertView.h"

#include "kit/ui/Button.h"

#include <memory>
#include <optional>
#include <string>

class WsMenuModel;

class GetFansNewController : public UnionWebPage, public MMCustomAlertViewDelegate {
public:
    // What the page hears when it asks for the app's version.
    static constexpr const char* PageVersion = "0.0.1";

    // The menu; its title becomes the screen's.
    void setWsMenu(std::shared_ptr<WsMenuModel> menu);
    const std::shared_ptr<WsMenuModel>& wsMenu() const { return m_wsMenu; }
    // The menu's main page with the platform mark ("type=ios") added.
    static std::string markedURL(const std::string& url);

    void viewDidLoad() override;
    void didFinishLoad(kit::ui::WebView& webView) override;

    // The help button, made once.
    const std::shared_ptr<kit::ui::Button>& createBtn();
    const std::shared_ptr<kit::ui::Button>& helpButton() const { return m_helpButton; }
    // Set when the page of menu 7 or 10 has loaded.
    const std::optional<std::string>& helpTitle() const { return m_helpTitle; }
    void alertBtnAction();
    // Opens the strategy page with the help title and the menu's strategy address.
    void gotoStraVC();
    // Right button: share the page to the timeline; left button: the strategy page.
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

protected:
    void receiveMessage(const kit::Value& message, const kit::ui::BridgeResponseCallback& respond) override;

private:
    std::shared_ptr<WsMenuModel> m_wsMenu;
    std::shared_ptr<kit::ui::Button> m_helpButton;
    std::optional<std::string> m_helpTitle;
};
