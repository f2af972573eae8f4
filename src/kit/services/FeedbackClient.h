#pragma once
// The feedback client: configured with the app's key and a delegate, it posts a dictionary (the
// text and the contact) to the feedback service and reports the end of the post, with an error or
// none, to the delegate on the main loop. Posts are recorded; tests answer for the service.

#include "kit/base/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class FeedbackDelegate {
public:
    virtual ~FeedbackDelegate() = default;
    virtual void postFinished(const std::optional<std::string>& error) = 0;
    virtual void fetchFinished(const std::optional<std::string>& /*error*/) {}
};

class FeedbackClient {
public:
    static std::shared_ptr<FeedbackClient> shared();

    void setAppKey(const std::string& appKey, std::weak_ptr<FeedbackDelegate> delegate);
    const std::string& appKey() const { return m_appKey; }
    // Posts `content` ({"content": text, "contact": {...}}); false without an app key.
    bool post(const Value& content);
    // Serialized posts, in order.
    const std::vector<std::string>& posts() const { return m_posts; }
    bool isPosting() const { return m_waiting > 0; }

    // The service's side: the oldest post waiting ends (nullopt: delivered).
    void answerPost(const std::optional<std::string>& error = std::nullopt);

private:
    std::string m_appKey;
    std::weak_ptr<FeedbackDelegate> m_delegate;
    std::vector<std::string> m_posts;
    int m_waiting = 0;
};

} // namespace kit
