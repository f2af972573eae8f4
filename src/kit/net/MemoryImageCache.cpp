/*
 * Keeps pictures in a list ordered by last use, with a map from key to list position. Each entry's
 * cost is counted in m_usage, so list, map and count must change together; trim() removes from the
 * back until the count is within the limit.
 */
#include "kit/net/MemoryImageCache.h"

#include <algorithm>

namespace kit {

MemoryImageCache::ImagePtr MemoryImageCache::get(const std::string& key) {
    auto found = m_index.find(key);
    if (found == m_index.end()) {
        return nullptr;
    }
    // splice moves the node without invalidating its iterator, so the index stays right.
    m_order.splice(m_order.begin(), m_order, found->second);
    return found->second->second;
}

void MemoryImageCache::put(const std::string& key, ImagePtr image) {
    // Takes the old entry's cost off first, so a key is never counted twice.
    remove(key);
    m_usage += costOf(*image);
    m_order.emplace_front(key, std::move(image));
    m_index[key] = m_order.begin();
    // A picture larger than the whole limit is itself dropped here.
    trim();
}

void MemoryImageCache::keepLargest(const std::string& key, ImagePtr image) {
    auto found = m_index.find(key);
    if (found != m_index.end() && costOf(*found->second->second) >= costOf(*image)) {
        m_order.splice(m_order.begin(), m_order, found->second);
        return;
    }
    put(key, std::move(image));
}

void MemoryImageCache::remove(const std::string& key) {
    auto found = m_index.find(key);
    if (found == m_index.end()) {
        return;
    }
    m_usage -= costOf(*found->second->second);
    m_order.erase(found->second);
    m_index.erase(found);
}

void MemoryImageCache::clear() {
    m_order.clear();
    m_index.clear();
    m_usage = 0;
}

void MemoryImageCache::setLimit(int64_t bytes) {
    m_limit = std::max<int64_t>(0, bytes);
    trim();
}

void MemoryImageCache::trim() {
    while (m_usage > m_limit && !m_order.empty()) {
        std::string oldest = m_order.back().first; // a copy: remove() erases the entry that holds it
        remove(oldest);
    }
}

} // namespace kit
