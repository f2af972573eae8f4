#include "HeapUse.h"

#include <fstream>
#include <malloc.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ZORVA_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVA_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef ZORVA_HEAP_FROM_SANITIZER
// The sanitizer runtime's own count; declared here since GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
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

namespace {

size_t statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::stoul(line.substr(field.size() + 1));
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
    return (static_cast<double>(statusKilobytes("VmHWM")) - static_cast<double>(m_startKilobytes)) / 1024.0;
}

} // namespace testing_support
