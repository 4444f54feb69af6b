#include "platform/core/heap_settings.h"

#include <cstdlib>              // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kKeptBytes = 1 << 30;
// The largest mapping threshold older allocators accept (half their
// arenas' 64 MB heaps).
constexpr int kLargestOldThreshold = 32 << 20;

} // namespace

bool KeepFreedMemory()
{
#if defined(__GLIBC__)
    const bool mapped =
        mallopt(M_MMAP_THRESHOLD, kKeptBytes) != 0 || mallopt(M_MMAP_THRESHOLD, kLargestOldThreshold) != 0;
    return mapped && mallopt(M_TRIM_THRESHOLD, kKeptBytes) != 0;
#else
    return false;
#endif
}
