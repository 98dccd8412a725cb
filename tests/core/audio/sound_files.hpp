#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/audio/audio.hpp"
#include "core/config/config.hpp"
#include "support/temp_dir.hpp"

namespace core::audio::testing {

// Sound files made with sox in a fresh temporary folder, which is the working
// folder while they exist.
struct SoundFiles {
  SoundFiles();
  testing_support::TempDir dir;
  std::string wav;      // 2 s tone
  std::string ogg;      // 2 s tone
  std::string longOgg;  // 30 s tone: its decode takes a while
  std::string longFlac;  // 10 s tone, in the other kind of decoder
  std::string garbage;  // text, not a sound
  std::string missing;  // never created
  // A named pipe, which no reader may wait on.
  std::string fifo;
};

// Settings with sound on and distinct volumes.
config::Config soundConfig(std::int64_t volSound = 100, std::int64_t volMusic = 128, std::int64_t volSpeech = 90);

// The text the mixer itself gives for decoding `path`.
std::string mixerLoadError(const std::string& path);

// The volume the mixer holds for `chunk`.
int chunkVolume(Mix_Chunk* chunk);

// Opens the audio subsystem on SDL's dummy driver for the whole test program,
// makes the sound files once, and releases a context left open by a test.
class AudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // Builds the context under test from `config`; fails the test when it cannot.
  Context& open(const config::Config& config);

  static std::unique_ptr<SoundFiles> files;
  std::unique_ptr<Context> ctx;
};

}  // namespace core::audio::testing
