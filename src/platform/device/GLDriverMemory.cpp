#include "platform/device/GLDriverMemory.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepDriverMemory() {
#if defined(__GLIBC__)
  static const bool kept = [] {
    // Blocks up to 32 MB come from the heap, and the heap is not trimmed
    // until 512 MB lie free at its top.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return true;
  }();
  (void)kept;
#endif
}
