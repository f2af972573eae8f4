#include "HeapUse.h"

#include <malloc.h>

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

} // namespace testing_support
