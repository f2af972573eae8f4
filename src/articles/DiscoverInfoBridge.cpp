// What the article page asks of the screen through the bridge, and the words the screen sends it.
// Only pages of the app's own hosts reach here (the bridge drops the others).
#include "DiscoverInfoVC.h"

#include "AttentionPictureViewController.h"
#include "DisWebViewController.h"
#include "GoodsLinkViewController.h"
#include "NavUniPush.h"

#include "account/OpenOAuthManager.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ArticleModel.h"
#include "store/AttentionModel.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/Utils.h"

#include "kit/base/Text.h"

namespace {

// Turns each message of the article page into one action on the screen. dealWebViewWithJS sorts
// the messages by their "type" and hands the "info" or "site" part to a handler, which replaces
// the article record, shares, or opens another screen through pushScreen. The handlers lean on the
// screen's shared article and group-buy records, so what a share carries depends on whether
// pageLoaded has already run. Words to the page leave through sendToPage.
const kit::Value& objectOr(const kit::Value& message, const char* key) {
    // Static because a reference is returned: a temporary would be gone before the caller reads
    // it.
    static const kit::Value empty = kit::Value::object();
    const kit::Value* found = kit::member(message, key);
    return found && found->is_object() ? *found : empty;
}

} // namespace

// An empty or unknown word ends at QZone instead of failing, so "zoom" must be sorted out before
// this call, as the picture and goods handlers do.
int64_t DiscoverInfoVC::shareCodeOfTarget(const std::string& target) {
    if (target == "weibo") {
        return OpenOAuthManager::Weibo;
    }
    if (target == "weixin") {
        return OpenOAuthManager::WeChatChat;
    }
    if (target == "friend") {
        return OpenOAuthManager::WeChatMoments;
    }
    return OpenOAuthManager::QZone;
}

void DiscoverInfoVC::dealWebViewWithJS(const std::string& message) {
    // This message is a bare word and not JSON, so it has to be caught before the parsing below,
    // which would drop it.
    if (message == "unlogin") {
        collectPictureOrGoods();
        return;
    }
    auto parsed = Utils::dictionaryWithJsonString(message);
    if (!parsed || !parsed->is_object()) {
        return;
    }
    // The handlers get references into this value, so the parsed message must stay alive until
    // they return.
    const kit::Value& json = *parsed;
    std::string type = kit::readText(json, "type");
    std::string site = kit::readText(json, "site");
    if (type == "jsonloaded") {
        pageLoaded(objectOr(json, "info"));
    } else if (type == "open") {
        // Here "site" holds the goods object itself, while the other types use it as a word or an
        // address.
        goStraightly(objectOr(json, "site"));
    } else if (type == "art") {
        fromWebViewShareArticle(shareCodeOfTarget(site));
    } else if (type == "img") {
        fromWebViewSharePicture(site, objectOr(json, "info"));
    } else if (type == "goods") {
        fromWebViewShareGoods(site, objectOr(json, "info"));
    } else if (type == "goAbsPage") {
        pushNewWeb(site);
    } else if (type == "goArtPage") {
        pushNewArticle(site, kit::readText(json, "title"));
    } else if (type == "reachToComments") {
        // Storing makes the next badge count start from the present number; hiding clears the
        // badge already on the bar, which storing alone leaves there.
        storeSeenComments();
        hideBadge();
    } else if (type == "goClassify") {
        pushChannelList(objectOr(json, "info"));
    }
}

// When the record can't be read, the opener's article stays in place and the loading view still
// goes.
void DiscoverInfoVC::pageLoaded(const kit::Value& info) {
    if (m_isPush || m_isLoop || m_isGroup) {
        // The opener knew only the id, title and address: the page's own record takes over.
        if (auto article = ArticleModel::jsonPaserOneArticleWithDictionary(info)) {
            // The address is carried over before the swap, because afterwards the former record
            // may be gone.
            if (m_artModel && article->article_url.empty()) {
                article->article_url = m_artModel->article_url;
            }
            m_artModel = article;
            // The record is assigned here without setArtModel, so the collect state and the title
            // have to be brought in line by hand.
            m_collection_status = article->collection_status;
            setTitle(article->article_title);
        }
    } else if (m_artModel) {
        // An article from a list is already complete and takes just its text, which picture shares
        // use as their description.
        m_artModel->content = kit::readText(info, "text");
    }
    // Comes after the record is replaced, so that the badge is counted from the new comment_num.
    removeIndicatorView();
}

void DiscoverInfoVC::goStraightly(const kit::Value& goodsObject) {
    auto goods = MMJsonPaserManager::sharedPaser()->jsonPaserOneArticleGoodsWithDictionary(goodsObject);
    if (!goods) {
        return;
    }
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::ArticleGoods);
    if (!page) {
        return;
    }
    // The blocks live in the goods page, so they hold this screen weakly and do nothing once it is
    // gone.
    auto weak = weakSelf<DiscoverInfoVC>();
    auto tellPage = [weak] {
        if (auto screen = weak.lock()) {
            screen->sendToPage("collect");
        }
    };
    page->setRemoveBlock(tellPage);
    page->setAddBlock(tellPage);
    // Set before the model is handed over, so that the goods page receives the short address as
    // its goods_new_url.
    goods->goods_new_url = goods->goods_short_url;
    page->setCurModel(goods);
    page->setDelegate(weak);
    pushScreen(page);
}

void DiscoverInfoVC::fromWebViewShareArticle(int64_t shareCode) {
    // Both the flag and the record are needed; a group-buy screen without its record shares the
    // plain article.
    if (m_isGroup && m_groupModel) {
        shareGroupGoods(shareCode);
        return;
    }
    OpenOAuthManager::sharedManager()->shareOneArticle(m_artModel, "", shareCode);
}

// Built on article_share_url, not on the address the page was loaded from. Article 12 on device D
// gives that address followed by "?article_id=12&device_id=D"; without an article the link is
// empty.
std::string DiscoverInfoVC::shareLink() const {
    if (!m_artModel) {
        return {};
    }
    return m_artModel->article_share_url + "?article_id=" + m_artModel->article_id +
           "&device_id=" + Utils::getUUID().value_or("");
}

void DiscoverInfoVC::sharePictureRecord(const kit::Value& record, int64_t shareCode) {
    OpenOAuthManager::sharedManager()->shareOnePicture(record, shareCode);
}

namespace {

std::shared_ptr<AttentionPictureViewController> pictureViewer(const std::string& url, const std::string& text) {
    auto picture = std::make_shared<AttentionModel>();
    picture->image_url = url;
    picture->image_desc = text;
    auto viewer = std::make_shared<AttentionPictureViewController>();
    viewer->setPicture(picture);
    return viewer;
}

} // namespace

void DiscoverInfoVC::fromWebViewSharePicture(const std::string& site, const kit::Value& info) {
    std::string url = kit::readText(info, "url");
    // Zooming is no share, so it leaves before the word is turned into a share code.
    if (site == "zoom") {
        pushScreen(pictureViewer(url, kit::readText(info, "desc")));
        return;
    }
    std::string title = m_artModel ? m_artModel->article_title : std::string();
    auto users = MMUserInfoManager::sharedPaser();
    if (users->userIsWeiShang()) {
        auto seller = users->weishangInfo();
        // The name is cut to six UTF-16 units: "ABCDEFGH" gives the title prefix "【ABCDEF每日推荐】".
        // Without a seller record the name is empty and the prefix is "【每日推荐】".
        std::string name = seller ? kit::utf16SubstringTo(kit::readText(*seller, "weixin_name"), 6) : std::string();
        title = "【" + name + "每日推荐】" + title;
    }
    kit::Value record = kit::Value::object();
    record["image_url"] = url;
    record["title"] = title;
    record["description"] = Utils::filterHTML(m_artModel ? m_artModel->content : std::string());
    record["share_url"] = shareLink();
    sharePictureRecord(record, shareCodeOfTarget(site));
}

void DiscoverInfoVC::fromWebViewShareGoods(const std::string& site, const kit::Value& info) {
    std::string src = kit::readText(info, "src");
    std::string title = kit::readText(info, "title");
    if (site == "zoom") {
        pushScreen(pictureViewer(src, title));
        return;
    }
    int64_t code = shareCodeOfTarget(site);
    // Weibo is left out here: on a group-buy screen it still shares the tapped goods picture
    // through the record below.
    if (m_isGroup && m_groupModel && code != OpenOAuthManager::Weibo) {
        shareGroupGoods(code);
        return;
    }
    // Filled in after the zoom branch, so the viewer shows the title just as the page sent it,
    // even when empty.
    if (title.empty() && m_artModel) {
        title = m_artModel->article_title;
    }
    kit::Value record = kit::Value::object();
    record["image_url"] = src;
    record["title"] = title;
    // Shop and title are joined without a gap, "Shop" and "Tea" giving "ShopTea"; the title is the
    // one filled in above.
    record["description"] = kit::readText(info, "shop") + title;
    record["share_url"] = shareLink();
    sharePictureRecord(record, code);
}

void DiscoverInfoVC::pushNewWeb(const std::string& url) {
    // Only web pages: a page's link to a file, a script or another app opens nothing.
    if (!DisWebViewController::isWebAddress(url)) {
        return;
    }
    auto page = std::make_shared<DisWebViewController>();
    page->setUrlString(url);
    pushScreen(page);
}

void DiscoverInfoVC::pushNewArticle(const std::string& site, const std::string& title) {
    // The linked article is named by the "article_id" of its address; a link without one opens
    // nothing.
    std::string articleID = kit::queryValueOfURL(site, "article_id");
    if (articleID.empty()) {
        return;
    }
    auto article = std::make_shared<ArticleModel>();
    // The link gives nothing but the id; the page is loaded from the server's article address, not
    // from the link.
    article->article_url = articleDetailURL();
    article->article_title = title;
    article->article_id = articleID;
    auto page = std::make_shared<DiscoverInfoVC>();
    // The new screen knows just id, title and address, and this flag makes its pageLoaded take
    // over the page's full record.
    page->setIsPush(true);
    page->setArtModel(article);
    pushScreen(page);
}

// The bridge is made together with the web view; a word sent before that is dropped. The page's
// answer is ignored.
void DiscoverInfoVC::sendToPage(const std::string& word) {
    if (m_bridge) {
        m_bridge->send(kit::Value(word), [](const kit::Value&) {});
    }
}

void DiscoverInfoVC::collectChange(const kit::Notification&) {
    sendToPage("collect");
}
