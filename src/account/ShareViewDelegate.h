#pragma once
// What the owner of the share sheet implements: closing the sheet (the sheet does not remove
// itself), and, when it shares its own content, sharing to the tapped target's share type (200
// WeChat timeline, 201 Weibo, 203 QQ friend, 205 WeChat chat).

#include <cstdint>

class ShareViewDelegate {
public:
    virtual ~ShareViewDelegate() = default;
    virtual void dissmissShareView() = 0;
    // An owner that does not share its own content leaves this out and is only asked to close.
    virtual void presentShareTextViewController(int64_t /*shareType*/) {}
};
