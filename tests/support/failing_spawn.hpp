#pragma once

#include <atomic>
#include <memory>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "core/low/threads.hpp"

namespace testing_support {

// Thread starts of which one fails, as on a system out of threads, while the
// others start real threads. Copies share the counts.
struct FailingSpawn {
  int failAt;  // the start that fails, counted from 0
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  // Threads started whose body has not returned yet.
  std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);

  std::jthread operator()(core::low::ThreadBody body) const {
    if (calls->fetch_add(1) == failAt)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    running->fetch_add(1);
    return std::jthread([body = std::move(body), running = running](std::stop_token stop) {
      body(std::move(stop));
      running->fetch_sub(1);
    });
  }
};

}  // namespace testing_support
