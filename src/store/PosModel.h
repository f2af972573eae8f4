#pragma once
// The taps counted on one position of a page, as the statistics tables hold them until upload.

#include "kit/base/KeyedArchive.h"

#include <cstdint>
#include <string>

class PosModel : public kit::Archivable {
public:
    static constexpr const char* ArchiveClassName = "PosModel";
    static std::shared_ptr<PosModel> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    std::string pvID;
    std::string posID;
    int64_t posCnt = 0;
    int64_t posLastUdp = 0;

    bool operator==(const PosModel& other) const;
};
