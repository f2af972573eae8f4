// The share manager's state between a share's start and its answer: the counting of article
// shares and the picture a share waits for.
#include "OpenOAuthManager.h"

#include "CountShareArticleDelegate.h"
#include "SharePicture.h"

#include "kit/net/HttpClient.h"

OpenOAuthManager::~OpenOAuthManager() {
    if (m_pictureTask) {
        m_pictureTask->cancel();
    }
}

void OpenOAuthManager::startUncountedShare(int64_t shareType) {
    m_shareType = shareType;
    m_isShareArticle = false;
    m_shareArticleType = 0;
    if (auto waiting = std::exchange(m_pictureTask, nullptr)) {
        waiting->cancel();
    }
}

void OpenOAuthManager::countWhenSucceeded(int code) {
    m_isShareArticle = true;
    m_shareArticleType = code;
}

void OpenOAuthManager::fetchPicture(const std::string& url, std::function<void(std::string data)> send) {
    if (auto waiting = std::exchange(m_pictureTask, nullptr)) {
        waiting->cancel();
    }
    std::weak_ptr<OpenOAuthManager> weakSelf = sharedManager();
    m_pictureTask = SharePicture::download(url, [weakSelf, send = std::move(send)](std::string data) {
        if (auto self = weakSelf.lock()) {
            self->m_pictureTask.reset();
        }
        send(std::move(data));
    });
}

bool OpenOAuthManager::isFetchingPicture() const {
    return m_pictureTask && m_pictureTask->isRunning();
}
