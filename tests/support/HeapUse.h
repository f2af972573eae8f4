#pragma once
// What the process holds on its heap now, for tests that bound the memory a hostile reply or file
// can make the app keep: the bytes in use, read from the allocator the build runs with (the
// sanitizers' own under AddressSanitizer, glibc's otherwise).

#include <cstddef>
#include <cstdint>

namespace testing_support {

size_t heapBytesInUse();

// The heap's growth since it was made (negative when the heap shrank).
class HeapWatch {
public:
    HeapWatch() : m_start(heapBytesInUse()) {}
    double grownMegabytes() const {
        return (static_cast<double>(heapBytesInUse()) - static_cast<double>(m_start)) / (1024.0 * 1024.0);
    }

private:
    size_t m_start;
};

// The most memory the process held at any moment since it was made, above what it held then, which
// catches a buffer that was filled and freed again before the test could look: the resident
// high-water mark (where the mark cannot be reset, growth is counted above the earlier peak), or
// under AddressSanitizer the most bytes its allocator had handed out and not taken back.
class PeakMemoryWatch {
public:
    PeakMemoryWatch();
    double grownMegabytes() const;

private:
    int64_t m_startKilobytes;
};

} // namespace testing_support
