#pragma once
// The taps counted on one position of a page, as the statistics tables hold them until upload.

#include "RecordFields.h"

#include <cstdint>
#include <span>
#include <string>

class PosModel : public ArchivedRecord<PosModel> {
public:
    static constexpr const char* ArchiveClassName = "PosModel";

    // The field table: equality and the keyed archive.
    static std::span<const RecordField<PosModel>> fields();

    std::string pvID;
    std::string posID;
    int64_t posCnt = 0;
    int64_t posLastUdp = 0;
};
