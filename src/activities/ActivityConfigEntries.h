#pragma once
// The entries of the stored activity configuration (union/ActivityConfig.h) that the seller's
// activity screens take their step titles, tips, links and share text from.

#include <cstddef>

namespace activity_config {

constexpr size_t TipEntry = 1;
constexpr size_t ShareStepEntry = 2;
constexpr size_t PreviewStepEntry = 3;
constexpr size_t StrategyStepEntry = 4;
constexpr size_t StatisticsLinkEntry = 5;
constexpr size_t ShareTextEntry = 6;

} // namespace activity_config
