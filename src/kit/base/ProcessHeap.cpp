#include "kit/base/ProcessHeap.h"

#include <malloc.h>
#include <mutex>

namespace kit {

namespace {

// Free memory at the top of the heap is kept up to this much; a memory warning gives it back.
constexpr int KeptFreeBytes = 256 * 1024 * 1024;
// Blocks below this come from the heap rather than a mapping of their own, which would be made
// and unmade with each reply.
constexpr int OwnMappingBytes = 4 * 1024 * 1024;

} // namespace

void keepFreedHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, KeptFreeBytes);
        mallopt(M_MMAP_THRESHOLD, OwnMappingBytes);
    });
}

void releaseFreedHeap() {
    malloc_trim(0);
}

} // namespace kit
