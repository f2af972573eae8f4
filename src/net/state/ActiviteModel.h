#pragma once
// One install report still waiting for the statistics server's answer. The waiting reports are
// kept in the Documents file "ActiviteCachePath" so that a report survives a relaunch until an
// answered report brings it to be sent again.

#include "RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ActiviteModel : public ArchivedRecord<ActiviteModel> {
public:
    static constexpr const char* ArchiveClassName = "ActiviteModel";

    // The field table: equality and the keyed archive.
    static std::span<const RecordField<ActiviteModel>> fields();

    // The waiting reports, oldest first; empty when the file is missing or unreadable.
    static std::vector<std::shared_ptr<ActiviteModel>> getActiviteData();
    // Replaces the file with the whole list, atomically.
    static bool keyedArchiverActiviteArray(const std::vector<std::shared_ptr<ActiviteModel>>& reports);

    std::string urlString;
    // The form body as sent (ASCII).
    std::string body;
    std::string signString;
    // When the report was made, whole seconds since 1970.
    int64_t actInterval = 0;
};
