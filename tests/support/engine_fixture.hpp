#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "core/context.hpp"
#include "support/player_folder.hpp"

namespace testing_support {

// A fresh player folder as the working folder, and an engine built on it.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writePlayerFolder();
    buildEngine();
  }
  // Builds the engine on the player folder as it is now.
  void buildEngine() {
    auto loaded = core::config::Load();
    ASSERT_TRUE(loaded) << loaded.error().text;
    config = *loaded;
    auto built = core::Init(config);
    ASSERT_TRUE(built) << built.error().text;
    engine = std::move(*built);
  }
  void TearDown() override {
    if (engine) engine->Drop();
    engine.reset();
  }

  TempDir dir;
  core::config::Config config;
  std::unique_ptr<core::Context> engine;
};

}  // namespace testing_support
