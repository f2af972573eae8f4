#pragma once
// What the article page does when a share of its article or picture succeeded: it counts the share
// on the server with the target's counting code (1 QQ friend, 2 QZone, 3 Weibo, 4 WeChat chat,
// 5 WeChat timeline).

#include <cstdint>

class CountShareArticleDelegate {
public:
    virtual ~CountShareArticleDelegate() = default;
    virtual void countShare(int64_t code) = 0;
};
