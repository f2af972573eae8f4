// The share manager's state between a share's start and its answer: the counting of article
// shares and the picture a share waits for.
#include "OpenOAuthManager.h"

#include "CountShareArticleDelegate.h"
#include "SharePicture.h"

#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"

namespace {

// Empties the member before cancelling, so code that runs during cancel() already finds nothing
// pending. A null pointer is left alone.
template <typename Pending> void cancelPending(std::shared_ptr<Pending>& pending) {
    if (auto waiting = std::exchange(pending, nullptr)) {
        waiting->cancel();
    }
}

} // namespace

OpenOAuthManager::~OpenOAuthManager() {
    cancelPending(m_pictureTask);
    cancelPending(m_pictureWork);
}

// Besides clearing the count, this drops the picture an earlier share still waits for. Senders
// that count call countWhenSucceeded afterwards.
void OpenOAuthManager::startUncountedShare(int64_t shareType) {
    m_shareType = shareType;
    m_isShareArticle = false;
    m_shareArticleType = 0;
    cancelPending(m_pictureTask);
    cancelPending(m_pictureWork);
}

void OpenOAuthManager::countWhenSucceeded(int code) {
    m_isShareArticle = true;
    m_shareArticleType = code;
}

void OpenOAuthManager::fetchPicture(const std::string& url, std::function<void(std::string data)> send) {
    cancelPending(m_pictureTask);
    cancelPending(m_pictureWork);
    // The callbacks reach the shared manager through a weak pointer and clear its members, so the
    // method must be called on that instance.
    std::weak_ptr<OpenOAuthManager> weakSelf = sharedManager();
    m_pictureTask = SharePicture::download(url, [weakSelf, send = std::move(send)](std::string data) {
        if (auto self = weakSelf.lock()) {
            self->m_pictureTask.reset();
        }
        send(std::move(data));
    });
}

// Chains download and processing: the bytes go to makePicture, which starts only if the manager
// still exists.
void OpenOAuthManager::fetchPicture(const std::string& url, PictureMaker make, PictureSender send) {
    std::weak_ptr<OpenOAuthManager> weakSelf = sharedManager();
    fetchPicture(url, [weakSelf, make = std::move(make), send = std::move(send)](std::string data) {
        if (auto self = weakSelf.lock()) {
            self->makePicture(std::move(data), make, send);
        }
    });
}

void OpenOAuthManager::makePicture(std::string data, PictureMaker make, PictureSender send) {
    cancelPending(m_pictureWork);
    // Shared by both closures: the first stores the result, the second hands it on.
    auto made = std::make_shared<std::optional<std::string>>();
    std::weak_ptr<OpenOAuthManager> weakSelf = sharedManager();
    m_pictureWork = kit::ImageLoader::shared()->runOffLoop(
        [made, data = std::move(data), make = std::move(make)] { *made = make(data); },
        [weakSelf, made, send = std::move(send)] {
            if (auto self = weakSelf.lock()) {
                // Must come before send: the goods sender may start a new fetch there, and a later
                // reset could drop its handle.
                self->m_pictureWork.reset();
            }
            send(std::move(*made));
        });
}

bool OpenOAuthManager::isFetchingPicture() const {
    // Covers both stages, the download and the processing after it.
    return (m_pictureTask && m_pictureTask->isRunning()) || m_pictureWork;
}
