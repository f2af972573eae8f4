#include "HeapUse.h"

#include <atomic>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ZORVA_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVA_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef ZORVA_HEAP_FROM_SANITIZER
// The sanitizer runtime's own count and hooks; declared here since GCC ships no header for them.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace testing_support {

size_t heapBytesInUse() {
#ifdef ZORVA_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

#ifdef ZORVA_HEAP_FROM_SANITIZER

// Under AddressSanitizer the resident size says little: freed blocks wait in its quarantine (a
// quarter of a gigabyte) before they are reused, and its shadow memory grows with them. The peak is
// taken from the allocator instead: every allocation and release, on any thread, moves a count of
// the bytes in use, and the highest count since the watch was made is its peak.
namespace {

std::atomic<int64_t> s_inUse{0};
std::atomic<int64_t> s_peak{0};

void countAllocation(const volatile void*, size_t size) {
    int64_t now = s_inUse.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) + static_cast<int64_t>(size);
    int64_t peak = s_peak.load(std::memory_order_relaxed);
    while (now > peak && !s_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void countRelease(const volatile void* pointer) {
    s_inUse.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

int64_t startCounting() {
    static std::once_flag once;
    std::call_once(once, [] { __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease); });
    int64_t now = s_inUse.load();
    s_peak.store(now);
    return now / 1024;
}

} // namespace

PeakMemoryWatch::PeakMemoryWatch() : m_startKilobytes(startCounting()) {}

double PeakMemoryWatch::grownMegabytes() const {
    return static_cast<double>(s_peak.load() / 1024 - m_startKilobytes) / 1024.0;
}

#else

namespace {

int64_t statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::stoll(line.substr(field.size() + 1));
        }
    }
    return 0;
}

bool resetPeakResident() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return clearRefs.good();
}

} // namespace

PeakMemoryWatch::PeakMemoryWatch()
    : m_startKilobytes(resetPeakResident() ? statusKilobytes("VmRSS") : statusKilobytes("VmHWM")) {}

double PeakMemoryWatch::grownMegabytes() const {
    return static_cast<double>(statusKilobytes("VmHWM") - m_startKilobytes) / 1024.0;
}

#endif

} // namespace testing_support
