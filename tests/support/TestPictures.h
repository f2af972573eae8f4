#pragma once
// Pictures that tests write themselves: blank ones of any size, cheaply (a few kilobytes per
// thousand rows on the wire, however many pixels a reader would expand them to), and photo-like
// ones that weigh what real photos weigh.

#include <cstdint>
#include <string>

namespace testing_support {

// A black one-bit grey PNG, three or four bytes a pixel once a reader expands it.
std::string blankPng(uint32_t width, uint32_t height);
// A photo-like RGB PNG: smooth colour fields under fine noise, which deflate cannot squeeze much
// (750 x 6000 weighs about 6 MB), as real photos and long shop pictures do.
std::string photoPng(uint32_t width, uint32_t height);
// An RGB PNG whose outer `border` pixels are red and the rest blue: a view shows the whole picture
// when red lies along all its edges, and only its middle when blue reaches them.
std::string framedPng(uint32_t width, uint32_t height, uint32_t border);

// `jpeg` marked with the turn it is shown at, as cameras mark it: an Exif block recording
// `orientation` (1 to 8), in big- or little-endian TIFF, in an APP1 segment right after the start of
// the image.
std::string withOrientation(const std::string& jpeg, int orientation, bool bigEndian = true);

// The end of a GIF whose last frame's LZW codes are `lzw`: the minimum code size, the codes in
// blocks of at most 255 bytes, the frame's end and the file's trailer.
std::string gifFrameDataAndTrailer(int minimumCodeSize, const std::string& lzw);

} // namespace testing_support
