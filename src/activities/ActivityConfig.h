#pragma once
// The stored activity configuration (the setting "activityConfig": the list the server gives for
// "WsApp/getActivityConfig"), read entry by entry. The seller's activity screens take their step
// titles, tips, links and share text from it; an entry the list lacks, or one that is no object,
// reads as empty texts.

#include <cstddef>
#include <string>

namespace activity_config {

// The entries the activity screens read.
constexpr size_t TipEntry = 1;
constexpr size_t ShareStepEntry = 2;
constexpr size_t PreviewStepEntry = 3;
constexpr size_t StrategyStepEntry = 4;
constexpr size_t StatisticsLinkEntry = 5;
constexpr size_t ShareTextEntry = 6;

// The text under `key` ("title", "desc") of the entry; empty when there is none.
std::string text(size_t entry, const char* key);

} // namespace activity_config
