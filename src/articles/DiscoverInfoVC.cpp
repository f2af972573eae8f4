#include "DiscoverInfoVC.h"

#include "AppConfig.h"
#include "ArticleModel.h"
#include "MMHTTPRequest.h"
#include "MMUserInfoManager.h"
#include "OpenOAuthManager.h"
#include "Utils.h"

namespace {

constexpr const char* ArticleObjectType = "1";

} // namespace

std::string DiscoverInfoVC::articleDetailURL() {
    return AppConfig::shared()->apiBase() + "/index.php/AppWeb/FxArticle/articleDetail";
}

void DiscoverInfoVC::setArtModel(std::shared_ptr<ArticleModel> article) {
    m_artModel = std::move(article);
    setTitle(m_artModel ? m_artModel->article_title : std::string());
}

void DiscoverInfoVC::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    OpenOAuthManager::sharedManager()->setDelegate(sharedSelf<DiscoverInfoVC>());
}

void DiscoverInfoVC::countShare(int64_t code) {
    if (!m_artModel) {
        return;
    }
    collectForShare();
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Fx/doShare",
                                            MMHTTPRequest::pathForm({{"article_id", m_artModel->article_id},
                                                                     {"share_type", std::to_string(code)},
                                                                     {"qid", std::to_string(m_articleChannel)}}),
                                            {});
    request->startRequest();
}

void DiscoverInfoVC::collectForShare() {
    if (!MMUserInfoManager::sharedPaser()->userIsLogin() || m_artModel->collection_status) {
        return;
    }
    m_artModel->collection_status = true;
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Fx/doAttention",
                                            MMHTTPRequest::pathForm({{"object_type", ArticleObjectType},
                                                                     {"object_id", m_artModel->article_id},
                                                                     {"device_id", Utils::getUUID().value_or("")},
                                                                     {"qid", std::to_string(m_articleChannel)}}),
                                            {});
    std::weak_ptr<ArticleModel> article = m_artModel;
    // The share's own count shows nothing; a collect the server refused is undone.
    m_collectRequest.start(request, [article](const MMReplyEnvelope& reply) {
        if (auto collected = article.lock(); collected && !reply.succeeded()) {
            collected->collection_status = false;
        }
    });
}
