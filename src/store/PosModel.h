#pragma once
// The taps counted on one position of a page, as the statistics tables hold them until upload.

#include <cstdint>
#include <string>

class PosModel {
public:
    std::string pvID;
    std::string posID;
    int64_t posCnt = 0;
    int64_t posLastUdp = 0;

    bool operator==(const PosModel&) const = default;
};
