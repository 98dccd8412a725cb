#include <gtest/gtest.h>

#include "core/time/clock.hpp"

TEST(Clock, SampledOncePerSyncFromTheReset) {
  std::int64_t now = 5000;
  core::time::Context clock([&] { return now; });
  clock.Reset();
  EXPECT_EQ(clock.Get(), 0);
  now += 40;
  EXPECT_EQ(clock.Get(), 0);  // unchanged until the next step
  clock.Sync();
  EXPECT_EQ(clock.Get(), 40);
  EXPECT_EQ(clock.Get(), 40);
  // Far beyond the 32-bit millisecond range: no wrap.
  now += std::int64_t{1} << 33;
  clock.Sync();
  EXPECT_EQ(clock.Get(), 40 + (std::int64_t{1} << 33));
}
