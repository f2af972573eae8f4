#pragma once
// Pictures compared with reference pictures kept beside the tests. Font versions move anti-aliased
// edges a little, so a picture matches when few pixels differ much and the mean difference is
// small. ZORVA_UPDATE_REFERENCES=1 writes the picture as the new reference instead (look at it
// before committing it).

#include "kit/ui/Color.h"
#include "kit/ui/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

// `relative` is under the source tree ("tests/goods/reference/GoodsCell03.png"), found through
// ZORVA_SOURCE_DIR (set by ctest) or else next to `testFile` (the calling test's __FILE__, whose
// folder holds `relative`'s last two parts).
std::filesystem::path referencePath(const std::string& relative, const std::filesystem::path& testFile);

// The largest difference of the premultiplied channels, 0 to 255.
int channelDifference(const kit::ui::Color& a, const kit::ui::Color& b);

// Matches when under `differingShare` of the pixels differ by more than 32 and the mean
// difference per pixel is under `meanDifference`. Skips the test after writing the reference
// when ZORVA_UPDATE_REFERENCES=1.
::testing::AssertionResult matchesReference(const kit::ui::ImagePtr& picture, const std::filesystem::path& reference,
                                            double differingShare = 0.005, double meanDifference = 1.0);

// True when the run writes references instead of comparing.
bool updatingReferences();

} // namespace testing_support
