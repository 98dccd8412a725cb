/*
 * Builds the audio fixture's data once per suite: sox-made tones of several formats and lengths, a
 * text file posing as a wav, a never-created path and a named pipe, all in a temp folder that is
 * the working folder. Helpers build settings, reproduce the mixer's own load error and read a
 * chunk's volume. AudioTest opens SDL audio for the suite, and open always tears down the previous
 * context before Init builds the next.
 */
#include "sound_files.hpp"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <SDL_mixer.h>

namespace core::audio::testing {

namespace fs = std::filesystem;

namespace {
// A sine tone of `seconds` written to `out`; sox picks the format from the name.
void tone(const std::string& out, const std::string& rateAndChannels, int seconds) {
  const std::string command =
      "sox -n " + rateAndChannels + " '" + out + "' synth " + std::to_string(seconds) + " sine 440";
  // Needs sox on the PATH; the ASSERT ends only this helper, not the constructor.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}
}  // namespace

SoundFiles::SoundFiles() {
  const fs::path& folder = dir.path();
  wav = (folder / "tone.wav").string();
  ogg = (folder / "tone.ogg").string();
  longOgg = (folder / "long.ogg").string();
  longFlac = (folder / "long.flac").string();
  garbage = (folder / "garbage.wav").string();
  missing = (folder / "missing.wav").string();
  fifo = (folder / "pipe.wav").string();
  tone(wav, "-r 8000 -c 1", 2);
  tone(ogg, "-r 22050 -c 2", 2);
  tone(longOgg, "-r 44100 -c 2", 30);
  tone(longFlac, "-r 44100 -c 2", 10);
  std::ofstream(garbage) << "not a sound at all";
  mkfifo(fifo.c_str(), 0600);
}

config::Config soundConfig(std::int64_t volSound, std::int64_t volMusic, std::int64_t volSpeech) {
  config::Config config;
  config.VolSound = volSound;
  config.VolMusic = volMusic;
  config.VolSpeech = volSpeech;
  return config;
}

std::string mixerLoadError(const std::string& path) {
  // Clearing first ensures the returned text comes from this load alone.
  SDL_ClearError();
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  Mix_FreeChunk(chunk);
  return Mix_GetError();
}

// A volume of -1 queries the chunk without changing it.
int chunkVolume(Mix_Chunk* chunk) { return Mix_VolumeChunk(chunk, -1); }

std::unique_ptr<SoundFiles> AudioTest::files;

void AudioTest::SetUpTestSuite() {
  std::signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  files = std::make_unique<SoundFiles>();
}

void AudioTest::TearDownTestSuite() {
  files.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Stop, Clean, then Drop, so channels are halted and samples freed before the mixer closes.
void AudioTest::TearDown() {
  if (!ctx) return;
  ctx->Stop();
  ctx->Clean();
  ctx->Drop();
  ctx.reset();
}

Context& AudioTest::open(const config::Config& config) {
  TearDown();
  auto made = Init(config);
  EXPECT_TRUE(made.has_value()) << made.error().text;
  // EXPECT records the failure but carries on, so abort stops before taking a context from a
  // failed result.
  if (!made) std::abort();
  ctx = std::move(*made);
  return *ctx;
}

}  // namespace core::audio::testing
