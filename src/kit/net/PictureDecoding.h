#pragma once
// The image loader's decoders: the reader for a picture's bytes chosen by their signature (PNG and
// GIF by the scaling readers of ScaledDecoding, JPEG and the rarer formats by gdk-pixbuf), each
// scaled down while it reads to the bound asked for, as the picture is shown (a JPEG turned by its
// orientation). The bytes come from memory or from an open file read a piece at a time. Safe on any
// thread.

#include "kit/net/ImageLoader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace kit {

// A picture read by the loader, and whether its bytes were whole: a JPEG cut short still comes out,
// grey where its data is missing.
struct DecodedPicture {
    std::shared_ptr<const DecodedImage> image;
    bool whole = true;
};

std::optional<DecodedImage> decodePicture(std::string_view encoded, const DecodeBound& bound);
// An open picture file read from its start a piece at a time, never held whole; the descriptor stays
// the caller's.
DecodedPicture decodeFile(int descriptor, const DecodeBound& bound);
DecodedPicture decodeMemory(std::string_view encoded, const DecodeBound& bound);
// A file of this machine read and decoded at `bound`; no image when it cannot be read or is no
// picture.
DecodedPicture readDecoded(const std::filesystem::path& path, const DecodeBound& bound);

} // namespace kit
