#pragma once
// The views counted on one page, with the positions tapped on it, as the statistics tables hold
// them until upload.

#include "PosModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PVModel {
public:
    std::string pvID;
    int64_t pvCnt = 0;
    int64_t pvLastUdp = 0;
    std::vector<std::shared_ptr<PosModel>> posArray;

    bool operator==(const PVModel& other) const;
};
