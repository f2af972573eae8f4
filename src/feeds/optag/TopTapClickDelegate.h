#pragma once
// What the operation-tag screen hears from its tag grid: a tag button was tapped.

#include <cstdint>

class TopTapClickDelegate {
public:
    virtual ~TopTapClickDelegate() = default;
    virtual void didSelectTagButtonIndex(int64_t /*index*/) {}
};
