#include "platform/core/heap_settings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>

namespace {

constexpr std::size_t kBlockBytes = std::size_t{16} << 20;    // a 100,000-element list's size
constexpr std::size_t kPage = 4096;
// The allocator's bookkeeping and the test's own stack may touch a few.
constexpr long kFewFaults = 64;

long ThreadFaults()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

// Allocates a block, writes every page of it and frees it.
void WriteAndFree(std::size_t bytes)
{
    auto* block = static_cast<volatile unsigned char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    for (std::size_t i = 0; i < bytes; i += kPage)
        block[i] = 1;
    std::free(const_cast<unsigned char*>(block));
}

} // namespace

// The next path's lists take the pages the last one freed, instead of the
// system's fresh ones faulted in one by one.
TEST(HeapSettings, FreedBlockServesTheNextWithoutPageFaults)
{
    if (!KeepFreedMemory())
        GTEST_SKIP() << "the allocator refuses the thresholds (a sanitizer's allocator)";
    WriteAndFree(kBlockBytes);
    const long before = ThreadFaults();
    WriteAndFree(kBlockBytes);
    EXPECT_LT(ThreadFaults() - before, kFewFaults);
}
