#pragma once
// The article page: one article of the server shown as its web page, with a native bar under it
// (share, write a comment, read the comments, more of the channel) or, for articles without
// comments, a plain share and more bar. The page talks to the screen through the bridge: it says
// when it has loaded, asks for shares, goods, pictures, other articles, outside pages and channel
// lists, and hears when the user goes to the comments, posts one, or changes a goods' collect
// state. The bridge obeys only pages of the app's own hosts. A badge on the read-comments button
// counts the comments that are new since the reader last looked. Shares that succeed are counted
// while the screen is on top.

#include "CountShareArticleDelegate.h"
#include "GoodsLinkDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "ShareViewDelegate.h"
#include "goods/BottomPanelPresenter.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/services/JavascriptBridge.h"
#include "kit/services/WebView.h"
#include "kit/ui/ImageView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Button;
class GestureRecognizer;
class View;
} // namespace kit::ui

class ArticleModel;
class GroupModel;
class MMIndicatorView;
class ShareView;

class DiscoverInfoVC : public MMViewController,
                       public CountShareArticleDelegate,
                       public kit::ui::WebViewDelegate,
                       public ShareViewDelegate,
                       public GoodsLinkDelegate {
public:
    // The bar buttons by tag.
    static constexpr int64_t CollectTag = 10000;
    static constexpr int64_t WriteCommentTag = 10001;
    static constexpr int64_t LookCommentTag = 10002;
    static constexpr int64_t ShareTag = 10003;
    static constexpr int64_t MoreTag = 10004;
    static constexpr double BarHeight = 40;
    static constexpr double ShareSheetHeight = 288;
    static constexpr int64_t ArticleObjectType = 1;
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

    // The address of the server's article page that every opener gives its article.
    static std::string articleDetailURL();
    // The page request of an article: its address with the article, device, source and (for a
    // logged-in user on the app's own hosts) the user's sign, and the sign as the header
    // "user_sign". Nothing for an article without a page address.
    static std::optional<kit::HttpRequest> pageRequest(const ArticleModel& article, int64_t channel,
                                                       const std::string& deviceID,
                                                       const std::optional<std::string>& userSign);
    // The share code a page's target word selects: "weibo", "weixin", "friend", anything else QZone.
    static int64_t shareCodeOfTarget(const std::string& target);
    // The group-buy share record of a group-buy goods item.
    static kit::Value groupShareRecord(const GroupModel& group);

    ~DiscoverInfoVC() override;

    // The article, which carries its "article_id" and "article_url"; the screen takes its title.
    void setArtModel(std::shared_ptr<ArticleModel> article);
    const std::shared_ptr<ArticleModel>& artModel() const { return m_artModel; }
    // Sent as "qid" with the page's requests: 1 from a list, 2 from the shared list, 3 from the
    // picture viewer, 0 from a link in another article.
    void setArticleChannel(int64_t channel) { m_articleChannel = channel; }
    int64_t articleChannel() const { return m_articleChannel; }
    void setGroupModel(std::shared_ptr<GroupModel> group) { m_groupModel = std::move(group); }
    const std::shared_ptr<GroupModel>& groupModel() const { return m_groupModel; }
    // Opened with only the article's id, title and address (a link, the banner, a group buy): the
    // page's own article record replaces it once the page has loaded.
    void setIsLoop(bool isLoop) { m_isLoop = isLoop; }
    bool isLoop() const { return m_isLoop; }
    void setIsPush(bool isPush) { m_isPush = isPush; }
    bool isPush() const { return m_isPush; }
    void setIsGroup(bool isGroup) { m_isGroup = isGroup; }
    bool isGroup() const { return m_isGroup; }
    // Kept for the lists that give them.
    void setRemoveBlock(std::function<void()> block) { m_removeBlock = std::move(block); }
    void setAddBlock(std::function<void()> block) { m_addBlock = std::move(block); }

    void viewDidLoad() override;
    // The page counts the shares while it is on screen, also after a page opened over it.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void navLeftButtonAction() override;
    void panGestureRecognizer(kit::ui::GestureRecognizer& recognizer);

    // The page, made and loaded on first use.
    const std::shared_ptr<kit::ui::WebView>& webView();
    const std::shared_ptr<kit::ui::JavascriptBridge>& bridge() const { return m_bridge; }
    const std::shared_ptr<kit::ui::View>& bottomBar() const { return m_btnBgView; }
    const std::shared_ptr<kit::ui::Button>& lookCommentButton() const { return m_lookComment; }
    const std::shared_ptr<kit::ui::Button>& commentBadge() const { return m_commentCount; }
    const std::shared_ptr<ShareView>& shareView() const { return m_shareView; }
    bool isShareSheetShown() const { return m_sharePanel.panel() != nullptr; }
    bool isPageLoading() const { return m_indicatorView != nullptr; }

    // The bar.
    void btnClicked(int64_t tag);
    void leftTapAction() { shareAction(); }
    void rightTapAction();
    // The page has loaded: the loading view goes and the badge shows the new comments.
    void removeIndicatorView();

    // Shares.
    void shareAction();
    void dissmissShareView() override;
    void presentShareTextViewController(int64_t shareType) override { shareGroupGoods(shareType); }
    void shareGroupGoods(int64_t shareCode);
    void countShare(int64_t code) override;

    // Collecting the article (object type 1): for a logged-in user the state flips at once and
    // flips back when the server does not confirm it.
    void collectAction(int64_t objectType);
    void collectPictureOrGoods();

    // Comments.
    void writeComment();
    // A comment was accepted (its count has risen already).
    void addComment();
    void lookComment();

    // Opens a channel's article list: the group-buy channel on a group-buy screen.
    void pushChannelList(const kit::Value& channel);

    // What the page asks for.
    void dealWebViewWithJS(const std::string& message);
    void pushNewWeb(const std::string& url);
    void pushNewArticle(const std::string& site, const std::string& title);
    void goStraightly(const kit::Value& goods);
    void fromWebViewShareArticle(int64_t shareCode);
    void fromWebViewSharePicture(const std::string& site, const kit::Value& info);
    void fromWebViewShareGoods(const std::string& site, const kit::Value& info);
    // Sends a word ("down", "comment", "collect") to the page.
    void sendToPage(const std::string& word);
    void collectChange(const kit::Notification& notification);
    void goodsChanged(const std::shared_ptr<GoodsModel>&) override {}

    // Web view.
    void didFinishLoad(kit::ui::WebView& webView) override;
    void didFailLoad(kit::ui::WebView& webView, const kit::ui::WebError& error) override;

private:
    void initUI();
    void createCommentBar();
    void createBottomBar();
    std::shared_ptr<kit::ui::Button> barButton(const kit::ui::Rect& frame, const std::string& picture, int64_t tag);
    void pageLoaded(const kit::Value& info);
    void storeSeenComments();
    void hideBadge();
    void showNetworkTip();
    // The picture, goods and article share records' common link.
    std::string shareLink() const;
    void sharePictureRecord(const kit::Value& record, int64_t shareCode);
    void pushScreen(const std::shared_ptr<kit::ui::ViewController>& screen);

    std::shared_ptr<ArticleModel> m_artModel;
    std::shared_ptr<GroupModel> m_groupModel;
    int64_t m_articleChannel = 0;
    bool m_isLoop = false;
    bool m_isPush = false;
    bool m_isGroup = false;
    bool m_collection_status = false;
    std::function<void()> m_removeBlock;
    std::function<void()> m_addBlock;

    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<kit::ui::JavascriptBridge> m_bridge;
    std::shared_ptr<kit::ui::View> m_btnBgView;
    std::shared_ptr<kit::ui::Button> m_lookComment;
    std::shared_ptr<kit::ui::Button> m_commentCount;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    std::shared_ptr<kit::ui::ImageView> m_backImage;
    std::shared_ptr<ShareView> m_shareView;
    BottomPanelPresenter m_sharePanel;
    MMRequestSlot m_collectRequest;
    MMRequestSlot m_shareRequest;
    kit::ObserverToken m_collectObserver;
};
