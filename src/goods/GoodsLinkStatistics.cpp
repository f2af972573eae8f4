// What the buy-link page tells the API server: a click record for each page the web view finishes
// (and for the page shown when an opener hands over the entrance of a tap), and once per goods
// item the note that the user looked at it. Neither reply is read; a failure is not repeated.
#include "GoodsLinkViewController.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/TagModel.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"

#include <cmath>

void GoodsLinkViewController::setEntrance(std::string entrance) {
    m_entrance = std::move(entrance);
    goodsCountWithURLString(currentURL());
}

void GoodsLinkViewController::goodsCountWithURLString(const std::string& url) {
    if (!m_curModel) {
        return;
    }
    std::string userSign = currentUserSign();
    std::string goodsID = std::to_string(m_curModel->feed_id);
    std::string now = std::to_string(int64_t(std::floor(kit::AppContext::current().now())));
    std::string key = m_entrance + "-" + now + "_" + goodsID + "_" + userSign;
    // Each value is form-encoded in the body, so entrance texts and links cannot add fields.
    MMHTTPRequest::Pairs pairs{
        {"user_sign", userSign},
        {"good_id", goodsID},
        {"shop_id", std::to_string(m_curModel->shopModel ? m_curModel->shopModel->shopID : 0)},
        {"device_id", Utils::getUUID().value_or("")},
        {"version", AppConfig::shared()->appVersion()},
        {"key", key},
        {"errormsg", kit::base64Encode(url)},
        {"client_time", now},
        {"tag_id", std::to_string(m_curModel->tagModel ? m_curModel->tagModel->tag_id : 0)},
        {"position", std::to_string(m_curModel->index)},
        {"entrance", m_entrance},
        {"device_type", "1"},
        {"type", "1"},
    };
    auto request = MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiBase() + ClickStatPath, pairs, {});
    request->setTag(10);
    request->startRequest();
}

void GoodsLinkViewController::addLookedFeed() {
    if (!m_curModel) {
        return;
    }
    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(m_curModel->feed_id)}};
    m_lookNoteRequest.start(
        MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + LookNotePath, pairs, {}),
        [](const MMReplyEnvelope&) {});
}
