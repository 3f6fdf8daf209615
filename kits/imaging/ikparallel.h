// Row-parallel loops for large images: the rows are cut into one band per core; small jobs run
// on the calling thread, since starting threads costs more than they save.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ik {

inline unsigned workerCount() {
  static const unsigned n = std::max(1u, std::thread::hardware_concurrency());
  return n;
}

// Calls body(firstRow, endRow) over [0, rows) in bands. workPerRow is a rough cost (pixels a row)
// used to decide whether threads are worth starting. A band that throws (an allocation that
// fails) does not end the process: every band still runs to its end or its own throw, every
// thread is joined, and the first exception caught is thrown again here, on the caller's thread,
// where the exported call turns it into its failure result.
template <class F> void parallelRows(int32_t rows, int64_t workPerRow, F &&body) {
  const int64_t total = int64_t(rows) * std::max<int64_t>(1, workPerRow);
  unsigned n = workerCount();
  if (total < 256 * 1024 || n < 2 || rows < 2) {
    body(int32_t(0), rows);
    return;
  }
  n = unsigned(std::min<int64_t>(n, rows));
  std::mutex guard;
  std::exception_ptr first;
  auto run = [&](int32_t a, int32_t b) noexcept {
    try {
      body(a, b);
    } catch (...) {
      const std::lock_guard g(guard);
      if (!first) first = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(n - 1);
  const int32_t band = (rows + int32_t(n) - 1) / int32_t(n);
  for (unsigned t = 1; t < n; ++t) {
    const int32_t a = int32_t(t) * band, b = std::min(rows, a + band);
    if (a >= b) continue;
    try {
      pool.emplace_back([&run, a, b] { run(a, b); });
    } catch (...) {
      // No thread to be had: this band runs here.
      run(a, b);
    }
  }
  run(int32_t(0), std::min(rows, band));
  for (auto &th : pool) th.join();
  if (first) std::rethrow_exception(first);
}

} // namespace ik
