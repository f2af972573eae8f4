#pragma once
// The image loader's decoded pictures in memory, by key, within a limit of decoded bytes; the
// least recently used go first when a new one does not fit. Used on the loop only.

#include "kit/net/ImageLoader.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace kit {

class MemoryImageCache {
public:
    using ImagePtr = std::shared_ptr<const DecodedImage>;

    // The picture under `key`, marked as used; null when none is kept.
    ImagePtr get(const std::string& key);
    void put(const std::string& key, ImagePtr image);
    // As put, except that a smaller decode never pushes out a larger one, which serves both views.
    void keepLargest(const std::string& key, ImagePtr image);
    void remove(const std::string& key);
    void clear();

    void setLimit(int64_t bytes);
    int64_t usage() const { return m_usage; }

private:
    static int64_t costOf(const DecodedImage& image) { return static_cast<int64_t>(image.pixels.size()); }
    void trim();

    std::list<std::pair<std::string, ImagePtr>> m_order; // most recently used first
    std::unordered_map<std::string, decltype(m_order)::iterator> m_index;
    int64_t m_usage = 0;
    int64_t m_limit = ImageLoader::DefaultMemoryLimit;
};

} // namespace kit
