/*
 * Shows a menu's web page and, once it has loaded, a floating help button. The button opens an
 * alert whose answers lead to sharing the page or to the strategy page. The menu must be set
 * before the view loads, since viewDidLoad() takes the address from it.
 */
#include "GetFansNewController.h"

#include "ItemView.h"
#include "OpenOAuthManager.h"
#include "StrategyViewController.h"
#include "WsWebWithJS.h"

#include "store/WsMenuModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

void GetFansNewController::setWsMenu(std::shared_ptr<WsMenuModel> menu) {
    m_wsMenu = std::move(menu);
    setTitle(m_wsMenu ? m_wsMenu->title : std::string());
}

std::string GetFansNewController::markedURL(const std::string& url) {
    // An address that already has a query gets "&", so "a?x=1" becomes "a?x=1&type=ios" and "a"
    // becomes "a?type=ios".
    return url + (url.find('?') != std::string::npos ? "&type=ios" : "?type=ios");
}

void GetFansNewController::viewDidLoad() {
    UnionWebPage::viewDidLoad();
    createWebView(markedURL(m_wsMenu ? m_wsMenu->tzlj_url : std::string()));
    attachBridge();
    showIndicator(false);
}

void GetFansNewController::receiveMessage(const kit::Value& message, const BridgeResponseCallback& respond) {
    WsWebWithJS::sharedManager()->dealWebViewWithJS(message, webView());
    // The shared dispatcher gets every message first; the version question is answered here as
    // well, provided the page left a callback.
    if (message.is_object() && kit::readText(message, "action") == "checkVersion" && respond) {
        respond(kit::Value(PageVersion));
    }
}

const std::shared_ptr<Button>& GetFansNewController::createBtn() {
    if (!m_helpButton) {
        m_helpButton = Button::make(ButtonType::Custom);
        UIButton_Utils::addTarget(*m_helpButton, [weak = weakSelf<GetFansNewController>()](Control&) {
            if (auto screen = weak.lock()) {
                screen->alertBtnAction();
            }
        });
    }
    return m_helpButton;
}

// May run again after a further load: createBtn() returns the same button, which is placed anew.
// It is 50 wide and starts 60 from the right and bottom edges, leaving a margin of 10.
void GetFansNewController::didFinishLoad(WebView& webView) {
    UnionWebPage::didFinishLoad(webView);
    const std::shared_ptr<Button>& button = createBtn();
    Rect bounds = view()->bounds();
    button->setFrame({bounds.width() - 60, bounds.height() - 60, 50, 50});
    view()->addSubview(button);
    // For numbers other than 7 and 10, neither picture nor help title is set.
    int64_t number = ItemView::menuNumber(m_wsMenu ? m_wsMenu->menu_id : std::string());
    if (number == 7) {
        m_helpTitle = "高效加群";
        UIButton_Utils::setNormalImage(*button, bundlePicture("join_qun.png"));
    } else if (number == 10) {
        m_helpTitle = "高效加友";
        UIButton_Utils::setNormalImage(*button, bundlePicture("join_friends.png"));
    }
}

void GetFansNewController::alertBtnAction() {
    // Menu 10 gets the text on adding friends; other numbers, or no menu, get the one on joining
    // groups.
    bool friends = m_wsMenu && ItemView::menuNumber(m_wsMenu->menu_id) == 10;
    auto alert = MMCustomAlertView::init();
    if (friends) {
        alert->weChatlertView("如何快速关注个人微信?",
                              " 1. 分享本文到微信朋友圈\n 2. 在微信朋友圈，点击进入刚刚分享的文章\n 3. "
                              "点击想要关注的个人微信号，长按二维码即可快速关注",
                              "闪电关注攻略", "", MMCustomAlertView::Cancel::Close);
    } else {
        alert->weChatlertView("如何快速加入微信群 ？",
                              " 1. 分享本文到微信朋友圈\n 2. 在微信朋友圈，点击进入刚刚分享的文章\n 3. "
                              "点击想要关注的微信群，长按二维码即可快速加群。",
                              "闪电加群攻略", "", MMCustomAlertView::Cancel::Close);
    }
    alert->setDelegate(weakSelf<GetFansNewController>());
    alert->show();
}

void GetFansNewController::gotoStraVC() {
    auto strategy = std::make_shared<StrategyViewController>();
    // The help title is unset until the page of menu 7 or 10 has loaded; the strategy page then
    // gets an empty one.
    strategy->setTitleString(m_helpTitle.value_or(""));
    strategy->setUrlString(m_wsMenu ? m_wsMenu->ksjr_url : std::string());
    pushScreen(strategy);
}

void GetFansNewController::mmAlertView(MMCustomAlertView&, int64_t buttonIndex) {
    if (buttonIndex == 1) {
        if (m_wsMenu) {
            // Shares the menu's plain address, without the "type=ios" mark that the web view
            // loads.
            OpenOAuthManager::sharedManager()->shareToWechatFriends(m_wsMenu->share_title, m_wsMenu->tzlj_url,
                                                                    ItemView::menuNumber(m_wsMenu->menu_id));
        }
    } else if (buttonIndex == 0) {
        gotoStraVC();
    }
}
