#pragma once
// The outside-login and share manager: it starts the QQ, Weibo and Taobao logins and hands a
// successful one to the user manager, hands shares of goods, the app, the statistics picture,
// articles and pictures to WeChat, QQ, QZone and Weibo, notes the outside app the app waits for
// (the application delegate's `OOType`) and whether that wait is for a share (`forShare`), ends
// every share in the toast " 分享成功！" or " 分享失败！" and counts article shares that succeeded.
// The application delegate hands it the answers of QQ and Weibo that come back with a returning URL.
// The logins, the answers and the logout are in OpenOAuthManager.cpp, the shares in share/.

#include "kit/base/Value.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeiboClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ArticleModel;
class CountShareArticleDelegate;
class GoodsModel;

namespace kit {
class HttpTask;
class ImageLoad;
} // namespace kit

class OpenOAuthManager : public kit::QQAuthorizationDelegate,
                         public kit::QQMessageDelegate,
                         public kit::WeiboDelegate,
                         public kit::WeiboRequestDelegate,
                         public std::enable_shared_from_this<OpenOAuthManager> {
public:
    static constexpr int64_t WeChatMoments = 200;
    static constexpr int64_t Weibo = 201;
    static constexpr int64_t QZone = 202;
    static constexpr int64_t QQFriend = 203;
    static constexpr int64_t WeChatChat = 205;

    // Share counting codes handed to `countShare`.
    static constexpr int CountQQFriend = 1;
    static constexpr int CountQZone = 2;
    static constexpr int CountWeibo = 3;
    static constexpr int CountWeChatChat = 4;
    static constexpr int CountWeChatMoments = 5;

    static std::shared_ptr<OpenOAuthManager> sharedManager();
    ~OpenOAuthManager() override;

    // The app handed over to an outside app for a share and waits for its answer.
    bool forShare() const { return m_forShare; }
    void setForShare(bool forShare) { m_forShare = forShare; }

    // Outside logins. `forShare`: the login is started for a share (no caller does that today).
    void weiboLoginActionForShare(bool forShare);
    void qqLoginActionForShare(bool forShare);
    // Opens the Taobao authorisation page over the current screen.
    void taobaoLoginAction();
    // Logs out of the outside service the app waited for last, and waits for none.
    void logoutAction();
    // An outside login failed: "登录失败!", or a failed share while one is under way.
    void loginFailed();
    void showCusRe(const std::string& text);
    // The Weibo token of the last successful Weibo login; the Weibo logout sends it.
    const std::string& wbtoken() const { return m_wbtoken; }
    void setWbtoken(std::string token) { m_wbtoken = std::move(token); }

    // The share's answer came back: the toast says how it went, the wait for it is over, and an
    // article or picture share that succeeded is counted by the delegate.
    void hideShareStateLabelWithState(bool succeeded);

    // The article page that counts the shares of its article.
    std::shared_ptr<CountShareArticleDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CountShareArticleDelegate> delegate) { m_delegate = std::move(delegate); }
    // Whether the share under way is counted when it succeeds, and with which code.
    bool isShareArticle() const { return m_isShareArticle; }
    int shareArticleType() const { return m_shareArticleType; }

    // Goods and app shares. Share types other than the five services send nothing. A goods share
    // closes the screen that asked for it.
    void shareOneGoods(const std::shared_ptr<GoodsModel>& goods, int64_t shareType);
    void shareAppWithDescription(const std::string& text, int64_t shareType);
    // `goods` may be null: the app itself is shared.
    void shareOneGoodsWithDescriptionAddShareType(const std::shared_ptr<GoodsModel>& goods, const std::string& text,
                                                  int64_t shareType);
    void shareToSinaWeiboWithOneGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& text,
                                      int64_t shareType);
    void shareToWXWithOneGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& text, int64_t shareType);
    void shareToQzoneWithOneGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& text, int64_t shareType);
    static std::string appendXSGW(const std::string& text) { return text; }
    // What the last goods or app share left: its goods item (null for the app) and text.
    const std::shared_ptr<GoodsModel>& shareGoods() const { return m_shareGoods; }
    const std::string& shareDescription() const { return m_description; }
    int64_t shareType() const { return m_shareType; }

    // Shares the link of the goods statistics with its fixed texts and picture.
    void shareGoodsData(const std::string& link, int64_t shareType);
    void shareToSinaWeiboWithGoodsData(const std::string& link, int64_t shareType);
    void shareToWXGoodsData(const std::string& link, int64_t shareType);
    void shareToQzoneWithGoodsData(const std::string& link, int64_t shareType);

    // Article and picture shares: their links carry the sharer's marks and the target number the
    // server counts them by. The caller's article is left as it was.
    void shareOneArticle(const std::shared_ptr<ArticleModel>& article, const std::string& text, int64_t shareType);
    void shareToSinaWeiboWithOneArticle(const std::shared_ptr<ArticleModel>& article, const std::string& text,
                                        int64_t shareType);
    void shareToWeChatWithOneArticle(const std::shared_ptr<ArticleModel>& article, int64_t shareType);
    void shareToQQWithOneArticle(const std::shared_ptr<ArticleModel>& article, int64_t shareType);
    const std::shared_ptr<ArticleModel>& articleModel() const { return m_articleModel; }
    // `picture`: "image_url", "title" (may be absent), "description", "share_url".
    void shareOnePicture(const kit::Value& picture, int64_t shareType);
    void shareToSinaWeiboWithOnePicture(const kit::Value& picture, int64_t shareType);
    void shareToWeChatWithOnePicture(const kit::Value& picture, int64_t shareType);
    void shareToQQWithOnePicture(const kit::Value& picture, int64_t shareType);
    // `address` marked with who shared it: "feedback=is_<sign>" ("-1" for nobody, or for an
    // address off the app's own hosts) and, for a micro-business user, "wid=<uid>".
    static std::string appendUDID(const std::string& address);

    // Activity and web-page shares of the red-envelope activity screens and the micro-business
    // pages (share/OpenOAuthManagerActivityShare.cpp). They are not counted and do not set
    // `forShare`; each sender notes the outside app it hands over to, so that app's answer comes back.
    // `activity`: "title", "content", "imageUrl", "targetUrl".
    void shareActivity(const kit::Value& activity, int64_t shareType);
    void shareToWechat(const std::string& title, const std::string& content, const std::string& imageUrl,
                       const std::string& shareUrl, int64_t shareType);
    void shareToQQ(const std::string& title, const std::string& content, const std::string& imageUrl,
                   const std::string& shareUrl, int64_t shareType);
    void shareActivityToSina(const std::string& content, const std::string& imageUrl, const std::string& shareUrl);
    // The bundle picture a "local://hongbao" address names: "icon_moneybag_<name>.png" for a plain
    // name after the prefix and one separator, else "icon_moneybag.png".
    static std::string getImagName(const std::string& address);
    // A web page to the WeChat timeline, with the text as title and description; menu 100 takes
    // the activity's code picture, menu 10 the default logo, others the group logo as thumbnail.
    void shareToWechatFriends(const std::string& text, const std::string& shareUrl, int64_t menuId);
    // A plain text to WeChat; for the configured "wechat_copy_only_uid" user it is copied instead.
    void gotoWeiXin(const std::string& text);

    // The QQ login object; a returning QQ URL that is its login answer goes to it.
    const std::shared_ptr<kit::QQAuthorization>& tencentOAuth() const { return m_tencentOAuth; }
    void setTencentOAuth(std::shared_ptr<kit::QQAuthorization> authorization) {
        m_tencentOAuth = std::move(authorization);
    }

    // QQ's answers to a login.
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    void getUserInfoResponse(const kit::Value& response) override;
    // QQ's answer to a share: a cancelled share says nothing.
    void onResp(const kit::QQResponse& response) override;
    // Weibo asking the app for something: a failed login or share.
    void didReceiveWeiboRequest(const kit::Value& request) override;
    // Weibo's answers: a delivered message ends the share, a granted authorisation logs in.
    void didReceiveWeiboResponse(const kit::WeiboResponse& response) override;

    // Whether a share waits for its picture to arrive before it is handed over.
    bool isFetchingPicture() const;

private:
    // Starts a share that was not counted: no earlier article share's code may count for it.
    void startUncountedShare(int64_t shareType);
    void countWhenSucceeded(int code);
    // Fetches `url` without blocking the loop, then calls `send` with the bytes (empty when the
    // picture could not be had); an earlier share still waiting for its picture is dropped.
    void fetchPicture(const std::string& url, std::function<void(std::string data)> send);
    // What a share makes of a picture's bytes for its target (a thumbnail, a picture within the
    // client's limit): decoding and encoding, so it runs off the loop.
    using PictureMaker = std::function<std::optional<std::string>(const std::string& data)>;
    using PictureSender = std::function<void(std::optional<std::string> picture)>;
    // Fetches `url` as above, then makes the share's picture of it off the loop and hands it to
    // `send` on the loop; the share waits for its picture meanwhile.
    void fetchPicture(const std::string& url, PictureMaker make, PictureSender send);
    // The same for a picture at hand.
    void makePicture(std::string data, PictureMaker make, PictureSender send);

    std::shared_ptr<kit::QQAuthorization> m_tencentOAuth;
    bool m_forShare = false;
    bool m_isShareArticle = false;
    int m_shareArticleType = 0;
    std::weak_ptr<CountShareArticleDelegate> m_delegate;
    std::shared_ptr<GoodsModel> m_shareGoods;
    std::string m_description;
    int64_t m_shareType = 0;
    std::shared_ptr<ArticleModel> m_articleModel;
    std::shared_ptr<kit::HttpTask> m_pictureTask;
    std::shared_ptr<kit::ImageLoad> m_pictureWork;
    std::string m_wbtoken;
};
