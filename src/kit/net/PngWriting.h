#pragma once
// Premultiplied ARGB32 pixels (Cairo's layout, the image loader's decoded pictures) written as PNG,
// deflated for speed rather than size: what the image loader keeps of a picture it was handed
// decoded, and the renderer's pictures of the screen.

#include <optional>
#include <string>

namespace kit {

std::optional<std::string> quickPng(int width, int height, int stride, const unsigned char* pixels);

} // namespace kit
