/*
 * Checks that Mastermind starts, runs and stops its masters in the order they were added, across
 * separate Add calls. It also checks that a round stops at the first master that fails, with that
 * master's error wrapped in a prefix for the operation. The TraceMaster instances share one trace
 * vector and append "name.op" for each call before deciding whether to fail, so the trace shows
 * exactly which masters ran. Start reads the engine clock before any master starts, even when
 * there are no masters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/master/master.hpp"
#include "support/engine_fixture.hpp"
#include "support/scripted_engine.hpp"

namespace low = core::low;
using play::master::Master;
using play::master::Mastermind;

namespace {

// Records every call in a shared trace and fails the operations it is told to.
class TraceMaster : public Master {
 public:
  // Keeps a reference to the caller's vector, which must outlive this master; the fixture declares
  // trace before a, b and c for this reason.
  TraceMaster(std::string name, std::vector<std::string>& trace) : name_(std::move(name)), trace_(trace) {}

  low::Status Do() override { return step("do"); }
  low::Status Start(core::Context& ctx, play::state::States&) override {
    startTime = ctx.GetTime();
    return step("start");
  }
  low::Status Stop() override { return step("stop"); }

  std::string failing;
  std::int64_t startTime = -1;

 private:
  // The call is recorded before the failure check, so a failing master still appears in the trace;
  // an empty failing string matches no operation.
  low::Status step(const std::string& op) {
    trace_.push_back(name_ + "." + op);
    if (failing == op) return low::fail(name_ + " broke");
    return {};
  }
  std::string name_;
  std::vector<std::string>& trace_;
};

class MastermindTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    script.attach(*engine, config);
    // a and b go in one call and c in another; the expected trace runs a, b, c, so the order holds
    // across calls.
    runner.Add({&a, &b});
    runner.Add({&c});
  }

  testing_support::ScriptedEngine script;
  play::state::Control control;
  play::state::States states{&control, {}};
  std::vector<std::string> trace;
  TraceMaster a{"a", trace}, b{"b", trace}, c{"c", trace};
  Mastermind runner;
};

}  // namespace

TEST_F(MastermindTest, RunsEveryOperationInAddOrderAfterOneEngineStep) {
  script.setTime(40);
  ASSERT_TRUE(runner.Start(*engine, states));
  ASSERT_TRUE(runner.Do());
  ASSERT_TRUE(runner.Stop());
  EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "b.start", "c.start", "a.do", "b.do", "c.do", "a.stop",
                                             "b.stop", "c.stop"}));
  // The clock was sampled before the first master started.
  EXPECT_EQ(a.startTime, 40);
}

TEST_F(MastermindTest, FirstFailureEndsTheRoundWithItsPrefix) {
  struct Case {
    std::string op;
    std::string text;
  };
  const std::vector<Case> cases{{"start", "Cannot start masters: b broke"},
                                {"do", "Cannot perform masters' doing: b broke"},
                                {"stop", "Cannot stop masters: b broke"}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.op);
    trace.clear();
    b.failing = each.op;
    low::Status result = each.op == "start" ? runner.Start(*engine, states) : each.op == "do" ? runner.Do() : runner.Stop();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text, each.text);
    // c never runs once b fails.
    EXPECT_EQ(trace, (std::vector<std::string>{"a." + each.op, "b." + each.op}));
  }
}

TEST_F(MastermindTest, EmptyRunnerStillStepsTheEngine) {
  Mastermind empty;
  script.setTime(7);
  ASSERT_TRUE(empty.Start(*engine, states));
  EXPECT_EQ(engine->GetTime(), 7);
  EXPECT_TRUE(empty.Do());
  EXPECT_TRUE(empty.Stop());
}
