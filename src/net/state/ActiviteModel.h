#pragma once
// One install report still waiting for the statistics server's answer. The waiting reports are
// kept in the Documents file "ActiviteCachePath" so that a report survives a relaunch until an
// answered report brings it to be sent again.

#include "kit/base/KeyedArchive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ActiviteModel : public kit::Archivable {
public:
    static constexpr const char* ArchiveClassName = "ActiviteModel";
    static std::shared_ptr<ActiviteModel> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    // The waiting reports, oldest first; empty when the file is missing or unreadable.
    static std::vector<std::shared_ptr<ActiviteModel>> getActiviteData();
    // Replaces the file with the whole list, atomically.
    static bool keyedArchiverActiviteArray(const std::vector<std::shared_ptr<ActiviteModel>>& reports);

    std::string urlString;
    std::string body;
    std::string signString;
    // When the report was made, whole seconds since 1970.
    int64_t actInterval = 0;

    bool operator==(const ActiviteModel& other) const;
};
