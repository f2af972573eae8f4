#pragma once
// What the buy-link page's action panel asks of the page: closing the panel and sharing are
// required; the watch toggle and open on computer are optional (the panel's default does nothing).

#include <cstdint>

class LinkShareViewDelegate {
public:
    virtual ~LinkShareViewDelegate() = default;
    virtual void dissmissShareView() = 0;
    virtual void startShareWithShareChannel(int64_t shareCode) = 0;
    virtual void linkCollectAction() {}
    virtual void acroScreenAction() {}
};
