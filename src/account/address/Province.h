#pragma once
// A province of the area picker's first wheel; its code is also the key of its city list.

#include <string>

struct Province {
    std::string provinceCode;
    std::string provinceName;
};
