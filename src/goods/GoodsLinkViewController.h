#pragma once
// The buy-link page: the one screen, reused for the whole run, on which a goods item's buy link is
// shown. The goods router makes it and its openers set the goods item, who hears of the close,
// the page-view id, the entrance of the tap and the kind of opening (`typeString`) before pushing
// it; closing hands the goods item back to the opener and pops the page. While the shop's page
// loads a loading overlay covers it; once loaded a tip may offer the price, the Taobao app or the
// open-on-computer screen. Every finished load is counted on the API server.

#include "BottomPanelPresenter.h"
#include "GoodsLinkDelegate.h"
#include "LinkShareViewDelegate.h"
#include "MMCustomAlertView.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/base/NotificationCenter.h"
#include "kit/services/WebView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class ImageView;
class ProgressBar;
class View;
} // namespace kit::ui

class GoodsModel;
class JumpView;
class LinkShareView;

class GoodsLinkViewController : public MMViewController,
                                public kit::ui::WebViewDelegate,
                                public LinkShareViewDelegate,
                                public MMCustomAlertViewDelegate {
public:
    // Openings by kind: from goods lists and goods screens, the article page, the collection list.
    static constexpr const char* ListGoods = "list_goods";
    static constexpr const char* ArticleGoods = "article_goods";
    static constexpr const char* CollectionGoods = "collection_goods";

    static constexpr const char* LookNotePath = "Goods/addGoodsLookNotes";
    // On the API host itself, not under the controller root.
    static constexpr const char* ClickStatPath = "/GoodsCount/interface.php";
    static constexpr double BottomBarHeight = 42;
    // Tmall goods without a cart on their mobile page can be bought only in the app or on a computer.
    static constexpr int64_t TmallShopID = 337590;
    // What a shop page that could not load says; the reload button tries it again.
    static constexpr const char* LoadFailedTip = "哎呀，网络不给力，稍后试试吧";

    // The un-watch explanation and the QQ-group offer.
    static constexpr int64_t RemoveConfirmAlertTag = 8000;
    static constexpr int64_t JoinGroupAlertTag = 8008;

    enum TipKind { NoTip = 0, PriceTip = 1, TaobaoAppTip = 2, ComputerTip = 3, DetailWordsTip = 4 };

    ~GoodsLinkViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // The same item again re-shows its tip (or reloads while still loading); another item starts
    // over with a new web view.
    void setCurModel(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& curModel() const { return m_curModel; }
    void setDelegate(std::weak_ptr<GoodsLinkDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GoodsLinkDelegate> delegate() const { return m_delegate.lock(); }
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }
    // Keeps the entrance and counts a click for the page the web view shows now.
    void setEntrance(std::string entrance);
    const std::string& entrance() const { return m_entrance; }
    void setTypeString(std::string type) { m_typeString = std::move(type); }
    const std::string& typeString() const { return m_typeString; }
    // Run by the watch flow of the collection list's openings.
    void setRemoveBlock(std::function<void()> block) { m_removeBlock = std::move(block); }
    void setAddBlock(std::function<void()> block) { m_addBlock = std::move(block); }

    const std::shared_ptr<kit::ui::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<JumpView>& jumpView() const { return m_jumpView; }
    const std::shared_ptr<kit::ui::View>& tipView() const { return m_tipView; }
    const std::shared_ptr<kit::ui::ProgressBar>& progressBar() const { return m_progressBar; }
    const std::shared_ptr<kit::ui::View>& bottomView() const { return m_bottomView; }
    TipKind tipKind() const { return m_tipKind; }

    void webViewLoad();
    void goodsCountWithURLString(const std::string& url);
    void addLookedFeed();
    void showTipWithHtmlString(const std::string& html);
    void removeTipView();
    void clickTipView(TipKind kind);
    void removeIndicatorView();
    // Hands the goods item back to the opener, then pops the page.
    void closeButtonAction();
    void navLeftButtonAction() override { closeButtonAction(); }
    void goBack();
    void wapRefresh();
    // The bottom bar's more button: the action panel slides up.
    void navRightButtonAction();
    // The bottom bar's QQ-group button: the offer to join the shoppers' group.
    void joinQunAction();
    // Opens the QQ app on the group; false when it cannot.
    bool joinGroup(const std::string& qun, const std::string& key);
    const std::shared_ptr<LinkShareView>& shareView() const { return m_shareView; }
    const std::shared_ptr<kit::ui::View>& shareBgView() const { return m_sharePanel.dimView(); }

    // The action panel's requests.
    void dissmissShareView() override;
    void startShareWithShareChannel(int64_t shareCode) override;
    void linkCollectAction() override;
    void acroScreenAction() override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    // The buy link of the goods item: the iOS link, else the short one; "{i}" becomes the user's
    // sign on the app's own hosts and "0" elsewhere; "+" is sent as "%2B".
    static std::string buyLinkURL(const GoodsModel& goods, const std::string& userSign);
    // The sign a page request may carry: the user's on the app's own hosts, none elsewhere.
    static std::string signForURL(const std::string& url, const std::string& userSign);
    // The link that hands the goods item over to the Taobao app.
    static std::string taobaoHandOverURL(const std::string& goodsLink);
    static TipKind tipKindFor(const GoodsModel& goods, const std::string& html, bool taobaoInstalled);
    // The price of the price tip, between single spaces: " 12 ", " 12.50 ".
    static std::string tipPriceText(double price);

    // Web view delegate.
    bool shouldStartLoad(kit::ui::WebView& webView, const kit::HttpRequest& request,
                         kit::ui::WebNavigationType type) override;
    void didFinishLoad(kit::ui::WebView& webView) override;
    void didFailLoad(kit::ui::WebView& webView, const kit::ui::WebError& error) override;

private:
    void buildBottomBar();
    void showGoods(std::shared_ptr<GoodsModel> goods);
    void makeWebView();
    void dropWebView();
    void changeNightMode(const kit::Notification& notification);
    void setNightOverlay(bool night);
    std::string currentUserSign() const;
    std::string currentURL() const;
    kit::ui::Rect webFrame();
    void sendWatchRequest(const std::string& action);
    // The watch toggle of goods opened from the collection list.
    void toggleAttention();

    std::shared_ptr<GoodsModel> m_curModel;
    std::weak_ptr<GoodsLinkDelegate> m_delegate;
    std::string m_pvID;
    std::string m_entrance;
    std::string m_typeString;
    std::function<void()> m_removeBlock;
    std::function<void()> m_addBlock;

    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<JumpView> m_jumpView;
    std::shared_ptr<kit::ui::ProgressBar> m_progressBar;
    std::shared_ptr<kit::ui::View> m_bottomView;
    std::shared_ptr<kit::ui::ImageView> m_backImage;
    std::shared_ptr<kit::ui::View> m_tipView;
    TipKind m_tipKind = NoTip;
    // The first real load of the current goods finished: the overlay is gone, the tip decided. A
    // failed load clears it: no page shows then.
    bool m_stopLoading = false;
    // The look note of the current goods is still to be sent.
    bool m_isFinish = true;
    MMRequestSlot m_lookNoteRequest;
    MMRequestSlot m_watchRequest;
    MMRequestSlot m_attentionRequest;
    std::shared_ptr<LinkShareView> m_shareView;
    BottomPanelPresenter m_sharePanel;
    kit::ObserverToken m_nightModeObserver;
};
