#pragma once
// Hears which tab of the get-fans hub's bottom bar was chosen: 1 left, 2 middle, 3 right.

#include <cstdint>

class BarItemSelectedDelegate {
public:
    virtual ~BarItemSelectedDelegate() = default;
    virtual void itemSelected(int64_t item) = 0;
};
