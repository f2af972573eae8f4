#pragma once
// A city of the area picker's second wheel or a district of its third: a code (the key of its
// district list, for a city), the name shown, its post number and whether it has no list below.

#include <cstdint>
#include <string>

struct City {
    std::string divisionCode;
    std::string divisionName;
    int64_t postCode = 0;
    bool isLeaf = false;
};
