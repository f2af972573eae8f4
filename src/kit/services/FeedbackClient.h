#pragma once
// The feedback client: configured with the app's key and a delegate, it posts a dictionary (the
// text and the contact) to the feedback service and reports the end of the post, with an error or
// none, to the delegate on the main loop. Posts are recorded; the service that answers them is
// installed by the host (tests answer for it themselves).

#include "kit/base/Value.h"

#include <functional>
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
    // Hands each serialized post to `service`, which answers it later with answerPost. Without
    // one, posts wait until someone answers them.
    void setService(std::function<void(const std::string& post)> service) { m_service = std::move(service); }

private:
    std::string m_appKey;
    std::weak_ptr<FeedbackDelegate> m_delegate;
    std::vector<std::string> m_posts;
    int m_waiting = 0;
    std::function<void(const std::string&)> m_service;
};

} // namespace kit
