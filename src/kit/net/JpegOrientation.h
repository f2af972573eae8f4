#pragma once
// The turn a camera records in a JPEG's Exif header (its Orientation tag, 1 to 8): the picture is
// stored as the sensor saw it and shown turned. The image loader reads it before the picture's
// pixels, so that a picture shown turned is scaled to fit its box as it is shown.

#include <string_view>

namespace kit {

// The Orientation of the JPEG whose first bytes are `head` (its segments up to its frame header);
// 1, upright, when none is recorded or the header cannot be read.
int jpegOrientation(std::string_view head);

// Whether a picture of this orientation is shown a quarter turn from how it is stored, its width
// and height swapped.
inline bool swapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

} // namespace kit
