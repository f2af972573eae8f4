#pragma once
// What the article page implements to count the shares of its article and pictures: the share
// manager tells it the counting code of a share that went out successfully.

#include <cstdint>

class CountShareArticleDelegate {
public:
    // Counting codes of the targets.
    static constexpr int32_t QQFriend = 1;
    static constexpr int32_t QZone = 2;
    static constexpr int32_t Weibo = 3;
    static constexpr int32_t WeChatChat = 4;
    static constexpr int32_t WeChatMoments = 5;

    virtual ~CountShareArticleDelegate() = default;
    virtual void countShare(int32_t code) = 0;
};
