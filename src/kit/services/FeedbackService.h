#pragma once
// The feedback service a host connects the feedback client to: each post goes over HTTP to the
// service at the configuration's "feedback_base" (the local server under `make run`), and ends when
// the service has answered. The post is a form: "app_key", the client's application key, and
// "post", Base64 of the posted JSON object. It is delivered when the service answers 2xx with the
// envelope's "errno" 0; any other answer, none within the request's time-out, or a service that
// cannot be reached ends it with an error, always on a later turn of the loop.

#include <memory>

namespace kit {

class FeedbackClient;

class FeedbackService {
public:
    static constexpr const char* AddressKey = "feedback_base";
    // Where the posts go under the address.
    static constexpr const char* Path = "/feedback";

    // From now on `client` sends its posts to the service, at the address configured when each is
    // posted. The client is held weakly.
    static void connect(const std::shared_ptr<FeedbackClient>& client);
};

} // namespace kit
