#pragma once
// The views counted on one page, with the positions tapped on it, as the statistics tables hold
// them until upload.

#include "RecordFields.h"

#include "PosModel.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class PVModel : public ArchivedRecord<PVModel> {
public:
    static constexpr const char* ArchiveClassName = "PVModel";

    // The field table: equality and the keyed archive.
    static std::span<const RecordField<PVModel>> fields();

    std::string pvID;
    int64_t pvCnt = 0;
    int64_t pvLastUdp = 0;
    std::vector<std::shared_ptr<PosModel>> posArray;
};
