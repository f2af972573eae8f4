#pragma once
// The views counted on one page, with the positions tapped on it, as the statistics tables hold
// them until upload.

#include "kit/base/KeyedArchive.h"

#include "PosModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PVModel : public kit::Archivable {
public:
    static constexpr const char* ArchiveClassName = "PVModel";
    static std::shared_ptr<PVModel> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    std::string pvID;
    int64_t pvCnt = 0;
    int64_t pvLastUdp = 0;
    std::vector<std::shared_ptr<PosModel>> posArray;

    bool operator==(const PVModel& other) const;
};
