#include "core/low/slot_pair.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace core::low {
namespace {

using Pair = SlotPair<int>;

std::shared_ptr<int> make(int value) { return std::make_shared<int>(value); }

TEST(SlotPair, FlipReleasesTheFrontAndMakesTheBackTheFrontUnlessBusy) {
  Pair pair;
  const auto front = make(1);
  pair.put(0, front);
  pair.put(1, make(2));
  ASSERT_TRUE(pair.tryLock());
  EXPECT_FALSE(pair.tryLock()) << "one holder at a time";
  EXPECT_EQ(pair.flip(), nullptr) << "skipped while busy";
  EXPECT_EQ(pair.thisSlot(), 0);
  pair.unlock();

  EXPECT_EQ(pair.flip(), front);
  EXPECT_FALSE(pair.busy());
  EXPECT_EQ(pair.thisSlot(), 1);
  EXPECT_EQ(*pair.slot(1), 2);
  EXPECT_EQ(pair.slot(0), nullptr);
  // An empty back: the pair ends with nothing in front.
  EXPECT_EQ(*pair.flip(), 2);
  EXPECT_EQ(pair.thisSlot(), 0);
  EXPECT_EQ(pair.slot(0), nullptr);
  EXPECT_EQ(pair.slot(1), nullptr);
}

TEST(SlotPair, OnlySlotsZeroAndOneHoldContent) {
  Pair pair;
  for (int i : {-1, 2}) {
    const auto content = make(i);
    EXPECT_EQ(pair.put(i, content), content) << i;
    EXPECT_EQ(pair.slot(i), nullptr) << i;
    EXPECT_EQ(pair.clean(i), nullptr) << i;
  }
  pair.put(0, make(7));
  pair.put(1, make(8));
  const auto both = pair.cleanBoth();
  EXPECT_EQ(*both[0], 7);
  EXPECT_EQ(*both[1], 8);
  EXPECT_EQ(pair.slot(0), nullptr);
  EXPECT_EQ(pair.slot(1), nullptr);
}

// A loader fills the back slot while holding the flag; the main thread reads
// the slots meanwhile and sees the content whole once the flag is free.
TEST(SlotPair, WhatTheHolderLeftIsSeenByTheNextOne) {
  Pair pair;
  ASSERT_TRUE(pair.tryLock());
  std::thread loader([&] {
    for (int value = 1; value <= 1000; ++value) pair.put(1, make(value));
    pair.unlock();
  });
  while (!pair.tryLock()) {
    if (const auto back = pair.slot(1)) {
      EXPECT_GE(*back, 1);
    }
    EXPECT_EQ(pair.flip(), nullptr);
  }
  EXPECT_EQ(*pair.slot(1), 1000);
  pair.unlock();
  loader.join();
}

}  // namespace
}  // namespace core::low
