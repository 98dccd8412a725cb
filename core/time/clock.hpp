#pragma once

#include <cstdint>
#include <functional>

#include "core/config/config.hpp"

namespace core::time {

// The engine clock: milliseconds since the last Reset, sampled once per
// engine step so that every operation of one pass sees the same time.
class Context {
 public:
  // Tick source in milliseconds; SDL's 64-bit tick count unless a test injects one.
  using TickSource = std::function<std::int64_t()>;

  explicit Context(TickSource ticks = {});

  // Restarts the clock at the current tick count, then samples it.
  void Reset();
  // Samples the clock: Get then returns the milliseconds since Reset.
  void Sync();
  std::int64_t Get() const { return ticks_; }

 private:
  TickSource source_;
  std::int64_t start_ = 0;
  std::int64_t ticks_ = 0;
};

// A zeroed clock; the settings are not used.
Context Init(const config::Config& config);

}  // namespace core::time
