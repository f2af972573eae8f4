// The share manager's article and picture shares: their links carry who shared them and the
// target the server counts them by, and each one that succeeds is counted by the article page.
#include "OpenOAuthManager.h"

#include "ArticleModel.h"
#include "CountShareArticleDelegate.h"
#include "MMUserInfoManager.h"
#include "SharePicture.h"
#include "ShareTargets.h"
#include "Utils.h"

#include "kit/base/Configuration.h"
#include "kit/base/Text.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* PictureWeiboSuffix = " (分享自 @露米购物助手)";
constexpr const char* WeChatRefusal = "尚未安装微信客户端";
constexpr size_t DescriptionLimit = 50;
constexpr const char* QRCode = "QR_code.png";

// The server's target numbers of article links.
constexpr int QQFriendQid = 7;
constexpr int QZoneQid = 8;
constexpr int WeiboQid = 9;
constexpr int WeChatChatQid = 10;
constexpr int WeChatMomentsQid = 11;

// Builds the part of the link that the targets share; withQid then adds the target number. Joining
// with "&" relies on appendUDID having already put a "?" into the address. For a guest, article 5
// at address "a" gives "a?feedback=is_-1&article_id=5&device_id=0", and the Weibo share then
// appends "&qid=9".
std::string articleLink(const ArticleModel& article) {
    return OpenOAuthManager::appendUDID(article.article_share_url) + "&article_id=" + article.article_id +
           "&device_id=0";
}

// Expects a link that already has a query, as articleLink returns it, because it adds its
// parameter with "&" unconditionally.
std::string withQid(const std::string& link, int qid) {
    return link + "&qid=" + std::to_string(qid);
}

// The HTML is filtered out before the cut, so markup does not use up the 50 UTF-16 units and the
// cut cannot fall inside a tag.
std::string shortDescription(const std::string& content) {
    return kit::utf16SubstringTo(Utils::filterHTML(content), DescriptionLimit);
}

// An article without pictures gives an empty address, which the senders take as the sign to use a
// bundled picture.
std::string firstPicture(const ArticleModel& article) {
    return article.image_list.empty() ? std::string() : article.image_list.front();
}

// A micro-business user's own WeChat avatar stands for the article's picture, unless it is the
// server's default one.
std::optional<std::string> weiShangAvatar() {
    auto users = MMUserInfoManager::sharedPaser();
    // A user who is not a micro-business user, or has no stored info, ends with an empty avatar
    // and so with nullopt. Callers can therefore write value_or(picture) to keep the article's own
    // picture.
    std::optional<kit::Value> info = users->userIsWeiShang() ? users->weishangInfo() : std::nullopt;
    std::string avatar = info ? kit::readText(*info, "wx_avatar_img") : std::string();
    if (avatar.empty() || avatar == ShareTargets::defaultAvatarLink()) {
        return std::nullopt;
    }
    return avatar;
}

// An article or picture thumbnail: JPEG at a quality for WeChat's limit, made smaller until it
// fits. Nothing when there is no picture; nullopt when it cannot be made small enough.
std::optional<std::string> articleThumbnail(const std::string& data) {
    if (SharePicture::pictureOrNothing(data).empty()) {
        return std::string();
    }
    // An empty result of fitWithin is turned into nullopt below, because the empty string already
    // stands for "there was no picture" and the two cases must stay distinct for the sender.
    std::string thumbnail = SharePicture::fitWithin(data, SharePicture::MaxThumbnailBytes,
                                                    SharePicture::proportionalQuality(32768, data.size()));
    if (thumbnail.empty()) {
        return std::nullopt;
    }
    return thumbnail;
}

// The title of a picture, or its description when it has none.
std::string pictureTitle(const kit::Value& picture) {
    std::string title = kit::readText(picture, "title");
    return title.empty() ? kit::readText(picture, "description") : title;
}

} // namespace

// Marks a link with the sharer. The result holds a "?" whatever the input was, and articleLink
// builds on that.
std::string OpenOAuthManager::appendUDID(const std::string& address) {
    auto users = MMUserInfoManager::sharedPaser();
    std::optional<kit::Value> user = users->curUserInfo();
    std::string sign = user ? kit::readText(*user, "user_sign") : std::string();
    // The sign is the user's credential: only the app's own hosts may see it.
    if (!kit::Configuration::shared()->isOwnPage(address)) {
        sign.clear();
    }
    // A guest, a user without a sign and a foreign host all get "-1" in place of the sign. So
    // "a?id=5" becomes "a?id=5&feedback=is_-1", while "a" becomes "a?feedback=is_-1".
    std::string marked = address + (address.find('?') == std::string::npos ? "?" : "&") + "feedback=is_" +
                         (sign.empty() ? std::string("-1") : sign);
    // The uid is added for micro-business users only, and it does not depend on the host check
    // above.
    if (user && users->userIsWeiShang()) {
        marked += "&wid=" + kit::readText(*user, "uid");
    }
    return marked;
}

// Resets the share state, prepares a working copy of the article and hands it to the sender of the
// chosen target. A null article is allowed: the senders then share the app's download link
// instead.
void OpenOAuthManager::shareOneArticle(const std::shared_ptr<ArticleModel>& article, const std::string& text,
                                       int64_t shareType) {
    // This has to come before the target switch: it clears the counting state and cancels pending
    // picture work, so a later call would undo what the sender has just set up.
    startUncountedShare(shareType);
    // The senders work on a copy: the caller's article keeps its title and content.
    std::shared_ptr<ArticleModel> working = article ? std::make_shared<ArticleModel>(*article) : nullptr;
    if (working) {
        auto users = MMUserInfoManager::sharedPaser();
        // For a micro-business user the title gets a prefix with at most six UTF-16 units of the
        // WeChat name: the name "小美优选生活馆" gives "【小美优选生活每日推荐】" before the article's title.
        if (std::optional<kit::Value> info = users->userIsWeiShang() ? users->weishangInfo() : std::nullopt) {
            std::string name = kit::utf16SubstringTo(kit::readText(*info, "weixin_name"), 6);
            working->article_title = "【" + name + "每日推荐】" + article->article_title;
        }
        // The fallback takes the title from the caller's article, so the description does not
        // repeat the prefix added above.
        if (working->content.empty()) {
            working->content = article->article_title;
        }
    }
    // The manager remembers the caller's article, not the working copy with its changed title and
    // content.
    m_articleModel = article;
    m_description = text;
    m_forShare = true;
    ShareTargets::applyTargetSwitch(shareType, {
                                                   [&] { shareToWeChatWithOneArticle(working, shareType); },
                                                   [&] { shareToSinaWeiboWithOneArticle(working, text, shareType); },
                                                   [&] { shareToQQWithOneArticle(working, shareType); },
                                               });
}

void OpenOAuthManager::shareToSinaWeiboWithOneArticle(const std::shared_ptr<ArticleModel>& article,
                                                      const std::string& /*text*/, int64_t /*shareType*/) {
    // Returning here leaves the share uncounted, as shareOneArticle has already cleared the
    // counting state.
    if (!ShareTargets::weiboIsInstalled()) {
        return;
    }
    kit::WeiboMessage message;
    std::string pictureURL;
    if (article) {
        message.text = article->article_title + ShareTargets::WeiboSuffix + withQid(articleLink(*article), WeiboQid);
        pictureURL = firstPicture(*article);
    } else {
        message.text = std::string(ShareTargets::WeiboSuffix) + ShareTargets::appDownloadLink();
    }
    // The avatar wins over the article's picture, and it is used even when there is no article at
    // all.
    pictureURL = weiShangAvatar().value_or(pictureURL);
    if (pictureURL.empty()) {
        // The bundled banner needs no download, so the sender is called directly with the finished
        // picture. The callback goes through sharedManager() and so holds no pointer to this
        // object.
        auto send = ShareTargets::weiboSender(message, [] { sharedManager()->countWhenSucceeded(CountWeibo); });
        send(SharePicture::weiboPicture(SharePicture::bundlePNG("QR_banner.png")));
    } else {
        fetchPicture(pictureURL, SharePicture::weiboPicture,
                     ShareTargets::weiboSender(message, [] { sharedManager()->countWhenSucceeded(CountWeibo); }));
    }
}

// Fills the request first and lets the picture step finish it: the sender gets its own copy of the
// request, since the thumbnail may only be ready after this method has returned.
void OpenOAuthManager::shareToWeChatWithOneArticle(const std::shared_ptr<ArticleModel>& article, int64_t shareType) {
    bool moments = shareType == WeChatMoments;
    kit::WeChatSendRequest request;
    request.scene = moments ? kit::WeChatScene::Timeline : kit::WeChatScene::Session;
    std::string pictureURL;
    std::string localPicture;
    if (article) {
        request.message.title = article->article_title;
        request.message.description = shortDescription(article->content);
        // Each scene has its own target number, so the server can tell timeline shares (11) from
        // chat shares (10).
        request.message.webpageUrl = withQid(articleLink(*article), moments ? WeChatMomentsQid : WeChatChatQid);
        pictureURL = firstPicture(*article);
        localPicture = SharePicture::bundlePNG(QRCode);
    } else {
        request.message.description = std::string(ShareTargets::AppName) + "【推荐】";
        request.message.webpageUrl = ShareTargets::appDownloadLink();
        localPicture = SharePicture::bundleJPEG(QRCode, 1.0);
    }
    pictureURL = weiShangAvatar().value_or(pictureURL);
    // Captured by value in the callbacks below, because this local is gone by the time a picture
    // has been fetched or made.
    int code = moments ? OpenOAuthManager::CountWeChatMoments : OpenOAuthManager::CountWeChatChat;
    // The bundled QR code is used only when neither an avatar nor an article picture gave an
    // address. Both ways run articleThumbnail, so the same size limit applies.
    if (pictureURL.empty()) {
        makePicture(
            std::move(localPicture), articleThumbnail,
            ShareTargets::weChatSender(request, WeChatRefusal, [code] { sharedManager()->countWhenSucceeded(code); }));
    } else {
        fetchPicture(pictureURL, articleThumbnail, ShareTargets::weChatSender(request, WeChatRefusal, [code] {
                         sharedManager()->countWhenSucceeded(code);
                     }));
    }
}

// Unlike the WeChat and Weibo senders, this one downloads nothing: the message carries the
// picture's address, or the bytes of the bundled QR code when the address is empty.
void OpenOAuthManager::shareToQQWithOneArticle(const std::shared_ptr<ArticleModel>& article, int64_t shareType) {
    kit::QQNewsMessage news;
    if (article) {
        // Every share type other than QQFriend is given the QZone number here, and likewise the
        // QZone code when it is counted below.
        news.url = withQid(articleLink(*article), shareType == QQFriend ? QQFriendQid : QZoneQid);
        news.title = article->article_title;
        news.description = shortDescription(article->content);
        news.previewImageURL = weiShangAvatar().value_or(firstPicture(*article));
    } else {
        news.url = ShareTargets::appDownloadLink();
        news.title = ShareTargets::AppName;
        news.description = "【推荐】";
    }
    if (news.previewImageURL.empty()) {
        news.previewImageData = SharePicture::bundleJPEG(QRCode, 1.0);
    }
    // With no picture to wait for, the result is known at once, so the share is marked for
    // counting right here and only if sendByQQRule returned true.
    if (ShareTargets::sendByQQRule(news, shareType)) {
        countWhenSucceeded(shareType == QQFriend ? OpenOAuthManager::CountQQFriend : OpenOAuthManager::CountQZone);
    }
}

// Follows the same path as shareOneArticle, but the picture is a plain value whose fields the
// senders read by key, and no working copy is needed as none of them changes it.
void OpenOAuthManager::shareOnePicture(const kit::Value& picture, int64_t shareType) {
    startUncountedShare(shareType);
    m_forShare = true;
    ShareTargets::applyTargetSwitch(shareType, {
                                                   [&] { shareToWeChatWithOnePicture(picture, shareType); },
                                                   [&] { shareToSinaWeiboWithOnePicture(picture, shareType); },
                                                   [&] { shareToQQWithOnePicture(picture, shareType); },
                                               });
}

void OpenOAuthManager::shareToSinaWeiboWithOnePicture(const kit::Value& picture, int64_t /*shareType*/) {
    if (!ShareTargets::weiboIsInstalled()) {
        return;
    }
    kit::WeiboMessage message;
    // Picture links carry the sharer's mark from appendUDID but no article id and no target
    // number.
    message.text = pictureTitle(picture) + PictureWeiboSuffix + appendUDID(kit::readText(picture, "share_url"));
    fetchPicture(kit::readText(picture, "image_url"), SharePicture::weiboPicture,
                 ShareTargets::weiboSender(message, [] { sharedManager()->countWhenSucceeded(CountWeibo); }));
}

void OpenOAuthManager::shareToWeChatWithOnePicture(const kit::Value& picture, int64_t shareType) {
    bool moments = shareType == WeChatMoments;
    kit::WeChatSendRequest request;
    request.scene = moments ? kit::WeChatScene::Timeline : kit::WeChatScene::Session;
    request.message.title = pictureTitle(picture);
    request.message.description = kit::readText(picture, "description");
    request.message.webpageUrl = appendUDID(kit::readText(picture, "share_url"));
    int code = moments ? OpenOAuthManager::CountWeChatMoments : OpenOAuthManager::CountWeChatChat;
    // There is no bundled fallback for pictures: the address goes to fetchPicture as it is, and
    // articleThumbnail yields an empty thumbnail when the bytes hold no picture.
    fetchPicture(
        kit::readText(picture, "image_url"), articleThumbnail,
        ShareTargets::weChatSender(request, WeChatRefusal, [code] { sharedManager()->countWhenSucceeded(code); }));
}

void OpenOAuthManager::shareToQQWithOnePicture(const kit::Value& picture, int64_t shareType) {
    kit::QQNewsMessage news;
    news.url = appendUDID(kit::readText(picture, "share_url"));
    news.title = pictureTitle(picture);
    news.description = kit::readText(picture, "description");
    // Only the address is passed on, so the bytes never go through the thumbnail step.
    news.previewImageURL = kit::readText(picture, "image_url");
    if (ShareTargets::sendByQQRule(news, shareType)) {
        countWhenSucceeded(shareType == QQFriend ? OpenOAuthManager::CountQQFriend : OpenOAuthManager::CountQZone);
    }
}
