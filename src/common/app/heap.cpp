#include "app/heap.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kiv::app {

void hold_heap_for_pages() {
#if defined(__GLIBC__)
    static const bool held = [] {
        // Blocks under 32 MB (the most the allocator takes) come from the heap,
        // the heap keeps up to 256 MB free at its top, and grows 16 MB at a time.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TOP_PAD, 16 * 1024 * 1024);
        return true;
    }();
    static_cast<void>(held);  // the settings are made once; the flag only holds that
#endif
}

}  // namespace kiv::app
