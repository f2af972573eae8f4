/*
 * Records each post, hands it to the installed service and counts it as waiting until answerPost()
 * reports its end to the delegate.
 */
#include "kit/services/FeedbackClient.h"

#include "kit/base/AppContext.h"

#include <nlohmann/json.hpp>

namespace kit {

std::shared_ptr<FeedbackClient> FeedbackClient::shared() {
    return AppContext::current().shared<FeedbackClient>();
}

void FeedbackClient::setAppKey(const std::string& appKey, std::weak_ptr<FeedbackDelegate> delegate) {
    m_appKey = appKey;
    m_delegate = std::move(delegate);
}

bool FeedbackClient::post(const Value& content) {
    if (m_appKey.empty()) {
        return false;
    }
    m_posts.push_back(serializeValue(content));
    // Counted before the service runs, so one that answers at once finds its post waiting.
    ++m_waiting;
    if (m_service) {
        m_service(m_posts.back());
    }
    return true;
}

void FeedbackClient::answerPost(const std::optional<std::string>& error) {
    if (m_waiting == 0) {
        return;
    }
    // Lowered before the delegate hears of it, so isPosting() is already up to date inside
    // postFinished().
    --m_waiting;
    if (auto delegate = m_delegate.lock()) {
        delegate->postFinished(error);
    }
}

} // namespace kit
