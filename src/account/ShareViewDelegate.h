#pragma once
// What the owner of the share sheet implements: closing the sheet (the sheet does not remove
// itself) and sharing to the tapped service's share type (200 WeChat moments, 201 Weibo, 203 QQ,
// 205 WeChat chat).

#include <cstdint>

class ShareViewDelegate {
public:
    virtual ~ShareViewDelegate() = default;
    virtual void dissmissShareView() = 0;
    virtual void presentShareTextViewController(int64_t shareType) = 0;
};
