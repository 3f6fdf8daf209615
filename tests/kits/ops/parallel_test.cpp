// The row-parallel loop hands a band's failure back to its caller instead of ending the process.
#include <gtest/gtest.h>

#include <atomic>
#include <new>

#include "ikparallel.h"

namespace {

TEST(ParallelRows, ABandThatThrowsReachesTheCallerAfterEveryBandHasRun) {
  ASSERT_GE(ik::workerCount(), 2u) << "needs more than one core to start threads";
  const int32_t rows = 64;
  // the band the caller runs itself (row 0), and the last one, which runs on a thread
  for (const int32_t throwingRow : {0, rows - 1}) {
    SCOPED_TRACE(throwingRow);
    std::atomic<int32_t> done{0}, failed{0};
    bool threw = false;
    try {
      ik::parallelRows(rows, int64_t(1) << 20, [&](int32_t a, int32_t b) {
        if (throwingRow >= a && throwingRow < b) {
          failed += b - a;
          throw std::bad_alloc();
        }
        done += b - a;
      });
    } catch (const std::bad_alloc &) {
      threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_GT(failed.load(), 0);
    EXPECT_LT(failed.load(), rows) << "the rows were cut into bands";
    EXPECT_EQ(done.load(), rows - failed.load()) << "the other bands all ran";
  }
}

} // namespace
