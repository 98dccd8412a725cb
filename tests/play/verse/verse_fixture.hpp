#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config.hpp"
#include "core/context.hpp"
#include "support/temp_dir.hpp"

// A working folder holding the generated verse "alpha" (tools/make-verse-fixture.sh)
// and an English language folder, with the whole engine built on SDL's dummy
// drivers in a 320 x 180 window: the fixture's 32 x 18 zone maps scale by 10.
class VerseFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(start(false)); }
  void TearDown() override {
    if (ctx) ctx->Drop();
  }

  // Starts (again) with sound on or muted, in a window of the given size.
  bool start(bool mute, std::int64_t xres = 320, std::int64_t yres = 180) {
    if (ctx) ctx->Drop();
    ctx.reset();
    testing_support::writeFile("langs/natives.json", R"({"eng":"English"})");
    std::filesystem::create_directories("langs/eng");
    freshVerses();
    config = {};
    config.AppWindowName = "verse tests";
    config.XRes = xres;
    config.YRes = yres;
    config.Framerate = 30;
    config.Mute = mute;
    config.VolSound = config.VolMusic = config.VolSpeech = 64;
    config.Lang = "eng";
    config.NumCPU = 1;
    auto made = core::Init(config);
    EXPECT_TRUE(made) << made.error().text;
    if (!made) return false;
    ctx = std::move(*made);
    return true;
  }

  // Replaces "verses" with a fresh copy of the generated one.
  static void freshVerses() {
    std::filesystem::remove_all("verses");
    std::filesystem::copy(GS_VERSE_FIXTURE "/verses", "verses", std::filesystem::copy_options::recursive);
  }

  // Entry names of a folder in the order the file system lists them.
  static std::vector<std::string> listed(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }

  testing_support::TempDir folder_;
  core::config::Config config;  // as the engine was built with it
  std::unique_ptr<core::Context> ctx;
};
