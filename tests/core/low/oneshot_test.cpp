/*
 * Tests the one-shot channel: MakeOneShot returns a sender and a receiver sharing one slot. Only
 * the first Send is kept, Poll hands it out once, and Wait blocks until it arrives. A default
 * Completion has no channel, tests false and ignores Send.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/low/oneshot.hpp"

namespace low = core::low;

TEST(OneShot, FirstSendCountsAndIsReceivedOnce) {
  auto [sender, receiver] = low::MakeOneShot<bool>();
  EXPECT_FALSE(receiver.Poll());
  sender.Send(false);
  sender.Send(true);
  auto got = receiver.Poll();
  ASSERT_TRUE(got);
  EXPECT_FALSE(*got);
  EXPECT_FALSE(receiver.Poll());
}

TEST(OneShot, WaitBlocksUntilAnotherThreadSends) {
  auto [sender, receiver] = low::MakeOneShot<bool>();
  // The sender is copied into the thread, so both copies feed the same receiver.
  std::thread loader([s = sender] { s.Send(true); });
  EXPECT_TRUE(receiver.Wait());
  loader.join();
}

TEST(OneShot, SenderWithoutChannelDoesNothing) {
  low::Completion none;
  EXPECT_FALSE(static_cast<bool>(none));
  none.Send(true);
}
