#include "engine/core/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Sanitizers.h"

using namespace engine;

#if defined(__GLIBC__) && !SCOOTER_ASAN
namespace {

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

}  // namespace
#endif

// Freed blocks below a live one stay in the heap, resident, until they are handed back: the state a level's
// memory is in once the next level has been spawned above it.
TEST(FreedMemory, HandsBackFreePagesBelowLiveBlocks) {
#if !defined(__GLIBC__) || SCOOTER_ASAN
    GTEST_SKIP() << "needs the C library's own heap";
#else
    // As the renderer sets it on a software rasteriser: the heap then never trims itself.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    constexpr std::size_t kBlock = 16 << 10;
    constexpr int kBlocks = 4096;  // 64 MB
    std::vector<std::unique_ptr<char[]> > blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::memset(blocks.back().get(), 1, kBlock);
    }
    auto above = std::make_unique<char[]>(kBlock);  // keeps the top of the heap in use
    std::memset(above.get(), 1, kBlock);
    blocks.clear();
    const long before = ResidentKb();
    ReturnFreedMemory();
    const long after = ResidentKb();
    EXPECT_GT(before - after, 48 << 10) << before << " KB -> " << after << " KB";
#endif
}
