#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/context.hpp"
#include "core/video/animage.hpp"
#include "support/engine_fixture.hpp"

namespace {

using Facade = testing_support::EngineTest;

}  // namespace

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
