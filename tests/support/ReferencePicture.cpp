/*
 * Finds a reference picture on disk and compares a rendered picture with it pixel by pixel, or
 * overwrites it when the environment asks for that. Each pixel pair is reduced to one number by
 * channelDifference; matchesReference sums these numbers and counts the large ones, then holds
 * both results against the caller's limits.
 */
#include "ReferencePicture.h"

#include "kit/base/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testing_support {

std::filesystem::path referencePath(const std::string& relative, const std::filesystem::path& testFile) {
    if (const char* source = std::getenv("ZORVA_SOURCE_DIR")) {
        return std::filesystem::path(source) / relative;
    }
    std::filesystem::path inside(relative);
    // With the test file in tests/goods, "tests/goods/reference/GoodsCell03.png" keeps only
    // "reference/GoodsCell03.png", which is joined to that folder.
    return testFile.parent_path() / inside.parent_path().filename() / inside.filename();
}

int channelDifference(const kit::ui::Color& a, const kit::ui::Color& b) {
    auto channel = [](double x, double y) {
        return static_cast<int>(std::lround(std::fabs(x - y) * 255));
    };
    // Multiplying by alpha makes two fully transparent colours equal whatever their red, green and
    // blue. Opaque red against half-transparent red gives 128, from red and alpha alike.
    return std::max({channel(a.red * a.alpha, b.red * b.alpha), channel(a.green * a.alpha, b.green * b.alpha),
                     channel(a.blue * a.alpha, b.blue * b.alpha), channel(a.alpha, b.alpha)});
}

bool updatingReferences() {
    const char* update = std::getenv("ZORVA_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

::testing::AssertionResult matchesReference(const kit::ui::ImagePtr& picture, const std::filesystem::path& reference,
                                            double differingShare, double meanDifference) {
    if (!picture) {
        return ::testing::AssertionFailure() << "no picture";
    }
    if (updatingReferences()) {
        auto png = picture->pngData();
        std::filesystem::create_directories(reference.parent_path());
        if (!png || !kit::writeFileAtomically(reference, *png)) {
            return ::testing::AssertionFailure() << "could not write " << reference;
        }
        return ::testing::AssertionSuccess() << "wrote " << reference;
    }
    auto expected = kit::ui::Image::fromFile(reference);
    if (!expected) {
        return ::testing::AssertionFailure()
               << "no reference at " << reference << "; run once with ZORVA_UPDATE_REFERENCES=1";
    }
    // The loop below reads both pictures at the same coordinates, so their sizes must agree first.
    if (expected->pixelWidth() != picture->pixelWidth() || expected->pixelHeight() != picture->pixelHeight()) {
        return ::testing::AssertionFailure()
               << "the picture is " << picture->pixelWidth() << " × " << picture->pixelHeight()
               << " pixels, the reference " << expected->pixelWidth() << " × " << expected->pixelHeight();
    }
    long differing = 0;
    double total = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            int difference = channelDifference(picture->pixel(x, y), expected->pixel(x, y));
            total += difference;
            differing += difference > 32 ? 1 : 0;
        }
    }
    double pixels = double(picture->pixelWidth()) * picture->pixelHeight();
    // Reaching a limit already fails: with the defaults, a 100 × 100 picture fails at 50 differing
    // pixels or at a total difference of 10000.
    if (differing / pixels >= differingShare || total / pixels >= meanDifference) {
        return ::testing::AssertionFailure()
               << differing << " pixels differ, mean difference " << total / pixels << " (against " << reference << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
