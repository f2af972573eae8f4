#pragma once
// The outside-login and share manager: it hands shares to WeChat, QQ, QZone and Weibo, notes the
// outside app the app waits for (the application delegate's `OOType`) and whether that wait is for
// a share (`forShare`), and ends every share in the toast " 分享成功！" or " 分享失败！". The
// application delegate hands it the answers of QQ and Weibo that come back with a returning URL.

#include "kit/services/QQClient.h"
#include "kit/services/WeiboClient.h"

#include <cstdint>
#include <memory>
#include <string>

class OpenOAuthManager : public kit::QQMessageDelegate, public kit::WeiboDelegate {
public:
    static constexpr int64_t WeChatMoments = 200;
    static constexpr int64_t Weibo = 201;
    static constexpr int64_t QZone = 202;
    static constexpr int64_t QQFriend = 203;
    static constexpr int64_t WeChatChat = 205;

    static std::shared_ptr<OpenOAuthManager> sharedManager();

    // The app handed over to an outside app for a share and waits for its answer.
    bool forShare() const { return m_forShare; }
    void setForShare(bool forShare) { m_forShare = forShare; }

    // The share's answer came back: the toast says how it went, and the wait for it is over.
    void hideShareStateLabelWithState(bool succeeded);

    // Shares the link of the goods statistics with its fixed texts and picture; types other than
    // the five services do nothing.
    void shareGoodsData(const std::string& link, int64_t shareType);

    int64_t shareType() const { return m_shareType; }

    // The QQ login object; a returning QQ URL that is its login answer goes to it.
    const std::shared_ptr<kit::QQAuthorization>& tencentOAuth() const { return m_tencentOAuth; }
    void setTencentOAuth(std::shared_ptr<kit::QQAuthorization> authorization) {
        m_tencentOAuth = std::move(authorization);
    }

    // QQ's answer to a share: a cancelled share says nothing.
    void onResp(const kit::QQResponse& response) override;
    // Weibo's answers: a delivered message ends the share.
    void didReceiveWeiboResponse(const kit::WeiboResponse& response) override;

private:
    void shareToWeChat(const std::string& link, int scene);
    void shareToWeibo(const std::string& link);
    void shareToQQ(const std::string& link, bool zone);

    std::shared_ptr<kit::QQAuthorization> m_tencentOAuth;
    bool m_forShare = false;
    int64_t m_shareType = 0;
};
