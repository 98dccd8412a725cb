#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace play::verse {

// Asks the memory manager to give freed memory back to the system, on a
// thread of its own so that no pass waits for it. The thread belongs to this
// object: it ends, after a round under way, when the object goes, so it never
// runs once the visit is over.
class MemoryReturn {
 public:
  MemoryReturn();
  MemoryReturn(const MemoryReturn&) = delete;
  MemoryReturn& operator=(const MemoryReturn&) = delete;

  // Wakes the thread and returns at once. Requests made while a round runs
  // give one more round. Without a thread (none could start) nothing happens.
  void Request();

 private:
  void work(std::stop_token stop);

  std::mutex mutex_;  // guards requested_
  std::condition_variable_any wake_;
  bool requested_ = false;
  std::jthread thread_;  // last: stopped and joined before the rest goes
};

}  // namespace play::verse
