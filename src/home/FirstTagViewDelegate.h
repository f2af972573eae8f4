#pragma once
// What the simple channel bar (FirstTagView) tells its owner.

#include <cstdint>

class FirstTagViewDelegate {
public:
    virtual ~FirstTagViewDelegate() = default;
    // A channel button was tapped (also the one already selected).
    virtual void didSelectNameButtonIndex(int64_t index) = 0;
};
