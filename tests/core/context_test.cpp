#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/context.hpp"
#include "core/video/animage.hpp"
#include "support/engine_fixture.hpp"
#include "support/failing_spawn.hpp"

namespace {

using Facade = testing_support::EngineTest;

// The player folder only: each test builds its engine itself.
class EngineThreads : public testing_support::EngineTest {
 protected:
  void SetUp() override { testing_support::writePlayerFolder(); }
};

}  // namespace

// Whichever of the engine's threads cannot start, the build fails with the
// system's reason after a sentence naming that thread, and the threads started
// before it are joined.
TEST_F(EngineThreads, ThreadThatCannotStartFailsTheBuildWithTheSystemsReason) {
  auto loaded = core::config::Load();
  ASSERT_TRUE(loaded) << loaded.error().text;
  // One cinema disposer, two drawing workers beside the main thread, one memory return.
  loaded->NumCPU = 3;
  const std::string reason = "Resource temporarily unavailable";
  const std::string failures[] = {
      "Cannot init Video context: Cannot start the cinema disposer: " + reason,
      "Cannot init Video context: Cannot start the drawing workers: " + reason,
      "Cannot init Video context: Cannot start the drawing workers: " + reason,
      "Cannot init memory return: " + reason,
  };
  for (int failAt = 0; failAt < 4; ++failAt) {
    SCOPED_TRACE(failAt);
    config = *loaded;
    const testing_support::FailingSpawn spawn{failAt};
    auto built = core::Init(config, spawn);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().text, failures[failAt]);
    EXPECT_EQ(*spawn.running, 0) << "a thread started before the failure still runs";
  }
  config = *loaded;
  auto built = core::Init(config, testing_support::FailingSpawn{4});
  ASSERT_TRUE(built) << built.error().text;
  engine = std::move(*built);
}

TEST_F(Facade, TimeIsSampledOncePerStep) {
  engine->Sync();
  const auto first = engine->GetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  EXPECT_EQ(engine->GetTime(), first);
  engine->Sync();
  EXPECT_GE(engine->GetTime(), first + 15);
}

TEST_F(Facade, AnimationsRunInOnePassStartTogether) {
  core::video::Animage a;
  core::video::Animage b;
  engine->Sync();
  engine->RunAnimage(&a, 2.0, -1);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  engine->RunAnimage(&b, 1.0, 0);
  EXPECT_EQ(a.start, engine->GetTime());
  EXPECT_EQ(b.start, a.start);
}

TEST_F(Facade, FontHeightOutsideTheLoadedFontsIsZeroAndFontsSurviveClean) {
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(engine->LoadFont("DejaVuSans.ttf", 10 + i));
  EXPECT_EQ(engine->FontHeight(-1), 0);
  EXPECT_EQ(engine->FontHeight(7), 0);
  const auto height = engine->FontHeight(6);
  EXPECT_GT(height, 0);
  engine->Clean();
  EXPECT_EQ(engine->FontHeight(6), height);
  auto text = engine->MakeStrImage(6, "after clean", false, 0, 255, 255, 255);
  EXPECT_GT(text.w, 0);
}
