#include "core/video/worker_pool.hpp"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace core::video {

namespace {

// How long a waiting thread spins on the processor, then yields it in a loop,
// before it sleeps in the kernel.
struct Spin {
  std::chrono::microseconds busy, total;
};
// A worker that just finished stays awake this long: a draw that follows at
// once then costs no wake-up. Longer spins would burn a core per worker
// between frames. Yielding after a short busy spin lets a sibling woken onto
// the same processor, or any other program, run meanwhile.
constexpr Spin workerSpin{std::chrono::microseconds(20), std::chrono::microseconds(200)};
// The caller has drawn its own band by the time it waits, so the others are
// usually close to done. It yields early: a worker just woken onto the
// caller's processor would otherwise wait for the caller's time slice.
constexpr Spin callerSpin{std::chrono::microseconds(20), std::chrono::microseconds(1000)};

inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Waits until `value` differs from `old` as `spin` says.
// Returns the new value.
std::uint32_t waitChange(const std::atomic<std::uint32_t>& value, std::uint32_t old,
                         Spin spin) {
  std::uint32_t now = value.load(std::memory_order_acquire);
  if (now != old) return now;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      cpuRelax();
      now = value.load(std::memory_order_acquire);
      if (now != old) return now;
    }
    if (std::chrono::steady_clock::now() - start >= spin.busy) break;
  }
  while (std::chrono::steady_clock::now() - start < spin.total) {
    std::this_thread::yield();
    now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

}  // namespace

low::Result<std::unique_ptr<WorkerPool>> WorkerPool::Start(std::int64_t workers, const low::Spawn& spawn) {
  std::unique_ptr<WorkerPool> pool(new WorkerPool(workers));
  // Room first: a thread that runs is always recorded, so the pool joins it.
  pool->threads_.reserve(static_cast<std::size_t>(pool->size_ - 1));
  for (std::int64_t i = 1; i < pool->size_; ++i) {
    auto thread = low::TryStart(spawn, [raw = pool.get(), i](std::stop_token) { raw->workerLoop(i); });
    // Destroying the pool stops and joins the threads started so far.
    if (!thread) return std::unexpected(std::move(thread.error()));
    pool->threads_.push_back(std::move(*thread));
  }
  return pool;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(runLock_);
    stopping_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  generation_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::runErased(TaskFn fn, void* context) {
  std::lock_guard lock(runLock_);
  if (threads_.empty()) {
    fn(context, 0);
    return;
  }
  jobFn_ = fn;
  jobContext_ = context;
  pending_.store(static_cast<std::uint32_t>(threads_.size()), std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();

  fn(context, 0);

  std::uint32_t left = pending_.load(std::memory_order_acquire);
  while (left != 0) left = waitChange(pending_, left, callerSpin);
}

void WorkerPool::workerLoop(std::int64_t index) {
  // Generation 0 is the one before any run, even if a run starts before this line.
  std::uint32_t seen = 0;
  for (;;) {
    seen = waitChange(generation_, seen, workerSpin);
    if (stopping_.load(std::memory_order_relaxed)) return;
    jobFn_(jobContext_, index);
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
  }
}

}  // namespace core::video
