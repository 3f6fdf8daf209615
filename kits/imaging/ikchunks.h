// Work cut into many small chunks that the threads take one after another, for the large steps
// of a pipeline: on a busy machine a thread that gets less time simply takes fewer chunks,
// where fixed bands would leave the whole step waiting for the slowest one.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "ikparallel.h"

namespace ik {

// Calls body(first, end) over [0, count) in chunks of chunk items, on every core; workPerItem is
// a rough cost (pixels an item) that keeps small jobs on the calling thread, as parallelRows
// does. An exception from a chunk stops the taking of further chunks; every thread is joined and
// the first exception goes to the caller.
template <class F> void parallelChunks(int32_t count, int32_t chunk, int64_t workPerItem, F &&body) {
  if (count <= 0) return;
  if (int64_t(count) * std::max<int64_t>(1, workPerItem) < 256 * 1024 || workerCount() < 2) {
    body(int32_t(0), count);
    return;
  }
  chunk = std::max<int32_t>(1, chunk);
  const int32_t chunks = (count + chunk - 1) / chunk;
  const unsigned n = unsigned(std::min<int64_t>(workerCount(), chunks));
  std::atomic<int32_t> next{0};
  std::exception_ptr first;
  std::mutex firstLock;
  auto run = [&] {
    try {
      for (int32_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;)
        body(c * chunk, std::min(count, (c + 1) * chunk));
    } catch (...) {
      next.store(chunks, std::memory_order_relaxed);
      const std::lock_guard<std::mutex> hold(firstLock);
      if (!first) first = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < n; ++t) {
    try {
      pool.emplace_back(run);
    } catch (...) {
      break; // no more threads to be had: those running take the chunks
    }
  }
  run();
  for (auto &th : pool) th.join();
  if (first) std::rethrow_exception(first);
}

} // namespace ik
