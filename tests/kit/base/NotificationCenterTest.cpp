/*
 * Checks that a post reaches the observers of its name, with its object and user info, before post
 * returns, and that an observer's life is tied to its token. Destroying or resetting the token
 * ends the observation, even in the middle of a post, and a token may outlive its center.
 */
#include "kit/base/NotificationCenter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace notification_center_test {

TEST(NotificationCenter, ObserversOfANameReceiveObjectAndUserInfo) {
    kit::NotificationCenter center;
    int nightPosts = 0;
    std::string object;
    int64_t page = 0;
    auto night = center.addObserver("nightMode", [&](const kit::Notification&) { ++nightPosts; });
    auto data = center.addObserver("GetData", [&](const kit::Notification& n) {
        object = *n.objectAs<std::string>();
        page = n.userInfo().value("page", 0);
    });
    // Sent as a std::string because that is the type the observer asks for with objectAs.
    center.post("GetData", std::string("sender"), kit::Value{{"page", 3}});
    center.post("nightMode");
    EXPECT_EQ(nightPosts, 1);
    EXPECT_EQ(object, "sender");
    EXPECT_EQ(page, 3);
    EXPECT_TRUE(
        center.addObserver("x", [](const kit::Notification& n) { EXPECT_TRUE(n.userInfo().is_null()); }).isActive());
}

TEST(NotificationCenter, DestroyedObserverIsNeverCalled) {
    kit::NotificationCenter center;
    int calls = 0;
    {
        auto token = center.addObserver("refreshover", [&](const kit::Notification&) { ++calls; });
        center.post("refreshover");
    }
    center.post("refreshover");
    EXPECT_EQ(calls, 1);
    // The entry is gone from the center, not just silenced.
    EXPECT_EQ(center.observerCount("refreshover"), 0u);
}

TEST(NotificationCenter, ObserverRemovedByAnEarlierObserverOfTheSamePostIsNotCalled) {
    kit::NotificationCenter center;
    int secondCalls = 0;
    // Declared before the first observer, which captures it by reference, and filled after it, so
    // that the first one is called first and removes the second during the post.
    kit::ObserverToken second;
    auto first = center.addObserver("n", [&](const kit::Notification&) { second.reset(); });
    second = center.addObserver("n", [&](const kit::Notification&) { ++secondCalls; });
    center.post("n");
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, TokenOutlivingTheCenterIsHarmless) {
    // Declared outside the block, so it is still there when the center is destroyed.
    kit::ObserverToken token;
    {
        kit::NotificationCenter center;
        token = center.addObserver("n", [](const kit::Notification&) {});
    }
    EXPECT_FALSE(token.isActive());
    token.reset();
}

} // namespace notification_center_test
