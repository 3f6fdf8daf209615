// The chunked loop of the large steps: every item once, and a chunk's exception handed back to
// the caller after every thread has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "ikchunks.h"

namespace {

TEST(Chunks, EveryItemOnceAndAChunksExceptionReachesTheCaller) {
  for (const auto &[count, chunk] : {std::pair{1, 1}, {1000003, 7}, {1000, 1000}, {999, 1000}, {5000, 1}}) {
    SCOPED_TRACE(testing::Message() << count << " in chunks of " << chunk);
    std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
    ik::parallelChunks(count, chunk, 1000, [&](int32_t a, int32_t b) {
      for (int32_t i = a; i < b; ++i) seen[size_t(i)]++;
    });
    int wrong = 0;
    for (const auto &s : seen) wrong += s.load() != 1;
    EXPECT_EQ(wrong, 0);
  }
  // the first chunk, one in the middle, the last one
  for (const int32_t bad : {0, 500, 999}) {
    SCOPED_TRACE(bad);
    std::atomic<int> running{0};
    EXPECT_THROW(ik::parallelChunks(1000, 1, 1000000,
                                    [&](int32_t a, int32_t b) {
                                      running++;
                                      for (int32_t i = a; i < b; ++i)
                                        if (i == bad) {
                                          running--;
                                          throw std::bad_alloc();
                                        }
                                      running--;
                                    }),
                 std::bad_alloc);
    EXPECT_EQ(running.load(), 0) << "a chunk still ran after the call returned";
  }
}

} // namespace
