// The share manager's goods, app and goods-statistics shares.
#include "OpenOAuthManager.h"

#include "AppDelegate.h"
#include "GoodsModel.h"
#include "NSString_Hashing.h"
#include "SharePicture.h"
#include "ShareTargets.h"
#include "Utils.h"

#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"

#include <cstdio>
#include <optional>

namespace {

constexpr const char* GoodsWeiboSuffix = "（分享自@露米购物助手）";
constexpr size_t WeiboTextLimit = 140;
constexpr const char* GoodsDataTitle = "“打折”被玩坏之后，我们还能相信什么？";
constexpr const char* GoodsDataDescription = "真实的价格！露米购物助手每天为你分析购物大数据...";
constexpr const char* GoodsDataPicture = "count_shareImage.png";
constexpr const char* GoodsWeChatRefusal = "打开客户端失败!";

enum LinkTarget { WeChatLink = 0, WeiboLink = 1, QQLink = 2 };

// Works on its own copy of the text and removes one occurrence at most; a text without the part
// comes back unchanged.
std::string withoutFirst(std::string text, std::string_view part) {
    if (auto at = text.find(part); at != std::string::npos) {
        text.erase(at, part.size());
    }
    return text;
}

// Puts the price, with one decimal, and the free-postage label in front of the text: a price of
// 9.9 and the text "毛巾" give "【9.9元包邮】毛巾".
std::string goodsTitle(const GoodsModel& goods, const std::string& text) {
    char price[64];
    std::snprintf(price, sizeof price, "%.1f", goods.price);
    return "【" + std::string(price) + "元包邮】" + text;
}

// A sale count replaces the market price, with its line break.
std::string saleText(const GoodsModel& goods) {
    // Sales come first: 12 sold gives "\n已售12件" even when a market price is known. Without sales,
    // a market price of 59 gives "原价：￥59.0", and with neither the text is empty.
    if (goods.saleCount >= 1) {
        return "\n已售" + std::to_string(goods.saleCount) + "件";
    }
    if (goods.marketPrice > 0) {
        char price[64];
        std::snprintf(price, sizeof price, "原价：￥%.1f", goods.marketPrice);
        return price;
    }
    return {};
}

// The title part is cut so that title, suffix and link keep within Weibo's 140 characters;
// nothing when suffix and link alone take them all.
std::optional<std::string> weiboGoodsText(const std::string& titlePart, const std::string& link) {
    // The tail is kept whole because it holds the link; only the title part may be shortened.
    std::string tail = std::string(GoodsWeiboSuffix) + link;
    std::string text = titlePart + tail;
    // A text of exactly 140 units goes on to the cut below, which then leaves it as it is: a tail
    // of 40 units allows 100 for the title, just what it has.
    if (kit::utf16Length(text) < WeiboTextLimit) {
        return text;
    }
    size_t tailLength = kit::utf16Length(tail);
    // This check must precede the subtraction below, as size_t would wrap around to a huge limit
    // if the tail were longer than 140.
    if (tailLength >= WeiboTextLimit) {
        return std::nullopt;
    }
    // The suffix has 12 UTF-16 units, so a link of 28 makes a tail of 40, and a title part of 120
    // units is cut to 100.
    return kit::utf16SubstringTo(titlePart, WeiboTextLimit - tailLength) + tail;
}

// The bytes of the goods picture the image loader keeps on disk under the picture's digest.
std::string loaderCachedPicture(const std::string& url) {
    // A picture that is not on disk or cannot be read gives an empty string, which sends the
    // caller to the download.
    auto loader = kit::ImageLoader::shared();
    std::string key = MD5Hash(url);
    return loader->isOnDisk(key) ? kit::readFile(loader->diskPath(key)).value_or("") : std::string();
}

// The same picture as PNG, brought under Weibo's limit; made off the loop.
std::optional<std::string> weiboPictureOfCached(const std::string& data) {
    auto picture = kit::ui::Image::fromData(data);
    // Bytes that do not decode are passed on as an empty string, so weiboPicture alone decides
    // what is sent without a picture.
    return SharePicture::weiboPicture(picture ? picture->pngData().value_or("") : std::string());
}

// The bytes of the goods picture kept as a file of the Library's "Caches" folder under the
// picture's digest.
std::string libraryCachedPicture(const std::string& url) {
    // A missing or unreadable file gives an empty string, and shareToWXWithOneGoods then downloads
    // the picture.
    return kit::readFile(std::filesystem::path(Utils::LibraryPath()) / "Caches" / MD5Hash(url)).value_or("");
}

// A goods or app thumbnail: brought under WeChat's limit, then scaled to its square. Nothing
// when `data` holds no picture; nullopt when the picture cannot be made small enough.
std::optional<std::string> goodsThumbnail(const std::string& data) {
    if (SharePicture::pictureOrNothing(data).empty()) {
        return std::string();
    }
    // The size is checked twice on purpose: the first pass shrinks the original, but drawing the
    // square produces new bytes, which must be brought under the limit again.
    std::string fitted = SharePicture::fitWithin(data, SharePicture::MaxThumbnailBytes,
                                                 SharePicture::proportionalQuality(30720, data.size()));
    std::string square = SharePicture::scaledSquare(fitted, SharePicture::ThumbnailSide);
    std::string thumbnail = SharePicture::fitWithin(square, SharePicture::MaxThumbnailBytes, 0.9);
    if (thumbnail.empty()) {
        return std::nullopt;
    }
    return thumbnail;
}

// Any share type other than WeChatMoments is sent to a chat.
int weChatScene(int64_t shareType) {
    return shareType == OpenOAuthManager::WeChatMoments ? kit::WeChatScene::Timeline : kit::WeChatScene::Session;
}

} // namespace

void OpenOAuthManager::shareOneGoods(const std::shared_ptr<GoodsModel>& goods, int64_t shareType) {
    // The bracketed label has to go first: removing "包邮" first would leave an empty "【】" behind.
    // "【包邮】毛巾" becomes "毛巾", and goodsTitle later adds its own label with the price. Without goods
    // the text is empty.
    std::string text = goods ? withoutFirst(withoutFirst(goods->title, "【包邮】"), "包邮") : std::string();
    shareOneGoodsWithDescriptionAddShareType(goods, text, shareType);
}

void OpenOAuthManager::shareAppWithDescription(const std::string& text, int64_t shareType) {
    // Null goods stand for the app itself; each sender has a branch for it that uses the download
    // link and a bundled picture.
    shareOneGoodsWithDescriptionAddShareType(nullptr, text, shareType);
}

void OpenOAuthManager::shareOneGoodsWithDescriptionAddShareType(const std::shared_ptr<GoodsModel>& goods,
                                                                const std::string& text, int64_t shareType) {
    // Comes before the target switch, since it cancels pending picture work and would otherwise
    // stop the picture the sender has just asked for.
    startUncountedShare(shareType);
    m_shareGoods = goods;
    m_description = text;
    m_forShare = true;
    ShareTargets::applyTargetSwitch(shareType, {
                                                   [&] { shareToWXWithOneGoods(goods, text, shareType); },
                                                   [&] { shareToSinaWeiboWithOneGoods(goods, text, shareType); },
                                                   [&] { shareToQzoneWithOneGoods(goods, text, shareType); },
                                               });
    // The goods screen that asked closes, whatever became of the share.
    auto delegate = AppDelegate::current();
    // An app share has no goods and leaves the current screen open. The sender may still be
    // waiting for its picture at this point.
    if (goods && delegate && delegate->nav()) {
        delegate->nav()->popViewController(true);
    }
}

void OpenOAuthManager::shareToSinaWeiboWithOneGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& text,
                                                    int64_t /*shareType*/) {
    if (!ShareTargets::weiboIsInstalled()) {
        return;
    }
    kit::WeiboMessage message;
    if (!goods) {
        message.text = text + GoodsWeiboSuffix + ShareTargets::appDownloadLink();
        ShareTargets::sendWeiboMessage(message, SharePicture::bundlePNG("QR_banner.png"));
        return;
    }
    // The text is settled before the picture is touched, so a link that leaves no room for a title
    // ends the share without starting a download.
    std::optional<std::string> weiboText =
        weiboGoodsText(goodsTitle(*goods, text), ShareTargets::shortGoodsLink(goods->feed_id, WeiboLink));
    if (!weiboText) {
        Utils::showCusRe("分享失败");
        ShareTargets::nothingHandedOver();
        return;
    }
    message.text = *weiboText;
    // A copy on disk saves the download. It is encoded again as PNG by weiboPictureOfCached, while
    // downloaded bytes go to weiboPicture directly.
    if (std::string cached = loaderCachedPicture(goods->goods_image); !cached.empty()) {
        makePicture(std::move(cached), weiboPictureOfCached, ShareTargets::weiboSender(message));
    } else {
        fetchPicture(goods->goods_image, SharePicture::weiboPicture, ShareTargets::weiboSender(message));
    }
}

void OpenOAuthManager::shareToWXWithOneGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& text,
                                             int64_t shareType) {
    kit::WeChatSendRequest request;
    request.scene = weChatScene(shareType);
    if (!goods) {
        // The timeline title carries the text itself, whereas a chat shows the app's name as title
        // with the text as description.
        request.message.title = shareType == WeChatMoments ? text
                                : shareType == WeChatChat  ? ShareTargets::AppName
                                                           : "";
        request.message.description = text;
        request.message.webpageUrl = ShareTargets::appDownloadLink();
        makePicture(SharePicture::bundleJPEG("QR_code.png", 1.0), goodsThumbnail,
                    ShareTargets::weChatSender(request, GoodsWeChatRefusal));
        return;
    }
    request.message.title = goodsTitle(*goods, text);
    // A chat shows the sales or the market price under the title; the timeline repeats the title
    // as its description.
    request.message.description = shareType == WeChatChat ? saleText(*goods) : request.message.title;
    request.message.webpageUrl = appendXSGW(ShareTargets::shortGoodsLink(goods->feed_id, WeChatLink));
    if (std::string cached = libraryCachedPicture(goods->goods_image); !cached.empty()) {
        // A kept file that holds no picture is fetched anew.
        auto send = [request, url = goods->goods_image](std::optional<std::string> thumbnail) {
            // Only an empty thumbnail, meaning the file held no picture, leads to a new download.
            // A nullopt, meaning the picture stayed too large, goes to the sender like a finished
            // thumbnail, since fetching it again would not help.
            if (thumbnail && thumbnail->empty()) {
                sharedManager()->fetchPicture(url, goodsThumbnail,
                                              ShareTargets::weChatSender(request, GoodsWeChatRefusal));
            } else {
                ShareTargets::weChatSender(request, GoodsWeChatRefusal)(std::move(thumbnail));
            }
        };
        makePicture(std::move(cached), goodsThumbnail, send);
    } else {
        fetchPicture(goods->goods_image, goodsThumbnail, ShareTargets::weChatSender(request, GoodsWeChatRefusal));
    }
}

void OpenOAuthManager::shareToQzoneWithOneGoods(const std::shared_ptr<GoodsModel>& goods, const std::string& text,
                                                int64_t shareType) {
    kit::QQNewsMessage news;
    if (goods) {
        news.url = ShareTargets::shortGoodsLink(goods->feed_id, QQLink);
        news.title = goodsTitle(*goods, text);
        news.description = saleText(*goods);
        // Goods pass on the picture's address and the app passes on bytes of the bundled QR code,
        // so neither case waits for a picture.
        news.previewImageURL = goods->goods_image;
    } else {
        news.url = ShareTargets::appDownloadLink();
        news.title = ShareTargets::AppName;
        news.description = text;
        news.previewImageData = SharePicture::bundleJPEG("QR_code.png", 1.0);
    }
    ShareTargets::sendByQQRule(news, shareType);
}

// The three senders below use one fixed title and one bundled picture, so only the link varies and
// nothing is fetched.
void OpenOAuthManager::shareGoodsData(const std::string& link, int64_t shareType) {
    startUncountedShare(shareType);
    ShareTargets::applyTargetSwitch(shareType, {
                                                   [&] { shareToWXGoodsData(link, shareType); },
                                                   [&] { shareToSinaWeiboWithGoodsData(link, shareType); },
                                                   [&] { shareToQzoneWithGoodsData(link, shareType); },
                                               });
}

void OpenOAuthManager::shareToSinaWeiboWithGoodsData(const std::string& link, int64_t /*shareType*/) {
    if (!ShareTargets::weiboIsInstalled()) {
        return;
    }
    kit::WeiboMessage message;
    // The text is put together step by step because two C strings cannot be joined with "+".
    message.text = GoodsDataTitle;
    message.text += GoodsWeiboSuffix;
    message.text += link;
    message.imageData = SharePicture::bundlePNG(GoodsDataPicture);
    kit::WeiboClient::shared()->sendMessage(message);
}

void OpenOAuthManager::shareToWXGoodsData(const std::string& link, int64_t shareType) {
    kit::WeChatSendRequest request;
    request.scene = weChatScene(shareType);
    // The values are assigned by position: title, description, thumbnail bytes, link. The order
    // has to match the fields of the message type.
    request.message = {GoodsDataTitle, GoodsDataDescription, SharePicture::bundlePNG(GoodsDataPicture), link};
    if (!kit::WeChatClient::shared()->sendReq(request)) {
        Utils::showCusRe("打开客户端失败!");
    }
}

void OpenOAuthManager::shareToQzoneWithGoodsData(const std::string& link, int64_t shareType) {
    kit::QQNewsMessage news;
    news.url = link;
    news.title = GoodsDataTitle;
    news.description = GoodsDataDescription;
    news.previewImageData = SharePicture::bundleJPEG(GoodsDataPicture, 1.0);
    ShareTargets::sendByQQRule(news, shareType);
}
