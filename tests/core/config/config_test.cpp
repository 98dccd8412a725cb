/*
 * Tests config::Load on a config.json written into a new temporary directory for each case. Empty
 * or null documents give zero-valued settings, and a full document fills every member. Malformed
 * or mistyped input fails with an error text that starts with a fixed sentence. NumCPU comes from
 * config::processorCount, not from the file.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include "core/config/config.hpp"
#include "support/temp_dir.hpp"

namespace config = core::config;
using testing_support::writeFile;

TEST(ConfigLoad, EmptyOrNullFileGivesZeroSettingsAndTheProcessorCount) {
  for (const char* content : {"null", "{}", " { } \n"}) {
    testing_support::TempDir dir;
    writeFile("config.json", content);
    auto loaded = config::Load();
    ASSERT_TRUE(loaded) << content;
    EXPECT_EQ(loaded->Framerate, 0);
    EXPECT_EQ(loaded->Lang, "");
    EXPECT_FALSE(loaded->FullScr);
    EXPECT_GE(loaded->NumCPU, 1);
    EXPECT_EQ(loaded->NumCPU, config::processorCount());
  }
}

TEST(ConfigLoad, ReadsEveryMemberAndReplacesNumCPU) {
  testing_support::TempDir dir;
  // The lowercase "numcpu" and the unknown "Extra" key load without error. A null Lang reads as an
  // empty string, and NumCPU still equals processorCount rather than 3.
  writeFile("config.json", R"({"AppWindowName":"Glimmer","XRes":1280,"YRes":720,"FullScr":true,
    "FullScrDesk":true,"VSync":true,"Framerate":60,"MouseSensitivity":150,"LeftHand":true,"Mute":true,
    "VolSound":100,"VolMusic":90,"VolSpeech":128,"Lang":null,"numcpu":3,"Extra":{"a":[1]}})");
  auto loaded = config::Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->AppWindowName, "Glimmer");
  EXPECT_EQ(loaded->XRes, 1280);
  EXPECT_EQ(loaded->YRes, 720);
  EXPECT_TRUE(loaded->FullScr && loaded->FullScrDesk && loaded->VSync && loaded->LeftHand && loaded->Mute);
  EXPECT_EQ(loaded->Framerate, 60);
  EXPECT_EQ(loaded->MouseSensitivity, 150);
  EXPECT_EQ(loaded->VolSound, 100);
  EXPECT_EQ(loaded->VolMusic, 90);
  EXPECT_EQ(loaded->VolSpeech, 128);
  EXPECT_EQ(loaded->Lang, "");
  EXPECT_EQ(loaded->NumCPU, config::processorCount());
}

TEST(ConfigLoad, FailuresCarryTheFileSentence) {
  struct Case {
    const char* content;  // null: no file at all
    const char* cause;
  };
  const Case cases[] = {
      {nullptr, "Cannot read json: "},
      {"{", "Cannot unmarshal json data: "},
      {R"({"Framerate":30.0})", "Cannot unmarshal json data: "},
      {R"({"XRes":"1920"})", "Cannot unmarshal json data: "},
      {R"({"Mute":0})", "Cannot unmarshal json data: "},
      {R"({"Lang":7})", "Cannot unmarshal json data: "},
      {R"({"NumCPU":"3"})", "Cannot unmarshal json data: "},
      {"[]", "Cannot unmarshal json data: "},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    // A null content writes no file, which gives the read failure instead of the unmarshal one.
    if (c.content) writeFile("config.json", c.content);
    auto loaded = config::Load();
    ASSERT_FALSE(loaded) << (c.content ? c.content : "(missing)");
    EXPECT_TRUE(loaded.error().text.starts_with(std::string("Cannot decode 'config.json': ") + c.cause))
        << loaded.error().text;
  }
}

TEST(ConfigLoad, NumCPUCountsOnlyTheProcessorsThisProcessMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);

  testing_support::TempDir dir;
  writeFile("config.json", "{}");
  auto loaded = config::Load();
  // Restores the full mask before any assertion, so a failing ASSERT cannot leave the process
  // pinned to one processor.
  sched_setaffinity(0, sizeof all, &all);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->NumCPU, 1);
}
