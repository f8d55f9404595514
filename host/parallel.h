#pragma once
// Work spread over threads: each index of a list is done exactly once, by whichever thread takes
// it next. The gallery, the audit and the scenario photos share it.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace purrcast::host {

// The threads to use for a `--jobs` value: 0 means one per core.
inline unsigned workerCount(unsigned requested) {
  return requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
}

// Calls work(index) for every index below count on `workers` threads and returns when all are
// done. `work` must not throw.
template <class Work>
void forEachIndexInParallel(std::size_t count, unsigned workers, const Work& work) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t index = next++; index < count; index = next++) work(index);
  };
  std::vector<std::thread> threads;
  const unsigned threadCount = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(1u, workers)));
  for (unsigned index = 0; index < threadCount; ++index) threads.emplace_back(worker);
  for (auto& thread : threads) thread.join();
}

}  // namespace purrcast::host
