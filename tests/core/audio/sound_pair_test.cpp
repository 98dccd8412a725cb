#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "sound_files.hpp"

namespace core::audio::testing {
namespace {

using Request = bool (Context::*)(const std::string&, low::Completion);

// Requests a load and waits for its one signal.
void loadAndWait(Context& audio, Request request, const std::string& path) {
  auto [sent, signal] = low::MakeOneShot<bool>();
  ASSERT_TRUE((audio.*request)(path, sent));
  EXPECT_TRUE(signal.Wait());
}

const Sound* front(const SoundPair& pair) { return pair.slot(pair.thisSlot()).get(); }
const Sound* back(const SoundPair& pair) { return pair.slot(1 - pair.thisSlot()).get(); }

using SoundPairTest = AudioTest;

TEST_F(SoundPairTest, LoaderStartsTheBackSoundLoopingSilently) {
  Context& audio = open(soundConfig());
  struct Case {
    Request request;
    SoundPair* pair;
  };
  for (const Case& c : {Case{&Context::LoadPlayAmbientAsync, audio.ambientsPair.get()},
                        Case{&Context::LoadPlayMusicAsync, audio.musicsPair.get()}}) {
    loadAndWait(audio, c.request, files->ogg);
    EXPECT_EQ(c.pair->thisSlot(), 0);
    EXPECT_EQ(front(*c.pair), nullptr);
    const Sound* loaded = back(*c.pair);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(chunkVolume(loaded->chunk.get()), 0);
    EXPECT_GE(loaded->channel, 1);
    EXPECT_TRUE(Mix_Playing(loaded->channel));
    EXPECT_EQ(Mix_GetChunk(loaded->channel), loaded->chunk.get());
  }
  EXPECT_TRUE(audio.sounds.empty()) << "pair sounds are not plain sounds";
}

TEST_F(SoundPairTest, VolumesScaleEachPairByItsOwnSetting) {
  Context& audio = open(soundConfig(100, 128));
  for (Request request : {&Context::LoadPlayAmbientAsync, &Context::LoadPlayMusicAsync}) {
    loadAndWait(audio, request, files->wav);
  }
  audio.FlipAmbients();
  audio.FlipMusics();
  for (Request request : {&Context::LoadPlayAmbientAsync, &Context::LoadPlayMusicAsync}) {
    loadAndWait(audio, request, files->ogg);
  }
  const SoundPair& ambients = *audio.ambientsPair;
  const SoundPair& musics = *audio.musicsPair;

  audio.SetAmbientsVolumes(37, 50);
  EXPECT_EQ(chunkVolume(front(ambients)->chunk.get()), 37);
  EXPECT_EQ(chunkVolume(back(ambients)->chunk.get()), 50);
  EXPECT_EQ(chunkVolume(front(musics)->chunk.get()), 0) << "the music pair is left alone";

  audio.SetMusicsVolumes(50, 100);
  EXPECT_EQ(chunkVolume(front(musics)->chunk.get()), 64);
  EXPECT_EQ(chunkVolume(back(musics)->chunk.get()), 128);
  EXPECT_EQ(chunkVolume(front(ambients)->chunk.get()), 37);
}

// percent x setting / 100, truncated; products beyond the mixer's int saturate
// instead of wrapping, and negative results are ignored by the mixer.
TEST_F(SoundPairTest, PairVolumesTruncateAndSaturate) {
  struct Case {
    std::int64_t percent;
    std::int64_t setting;
    int expected;
  };
  constexpr std::int64_t big = std::int64_t{1} << 32;
  const Case cases[] = {
      {37, 100, 37},
      {50, 128, 64},
      {99, 1, 0},
      {200, 100, 128},
      {-10, 100, 0},           // ignored: stays at the loader's 0
      {big + 50, 100, 128},    // as an int it would wrap to 50
      {-big + 50, 100, 0},     // as an int it would wrap to 50; saturated, it is negative
      {INT64_MAX, 128, 128},   // the 64-bit product itself would wrap
      {INT64_MIN, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.percent << "% of " << c.setting);
    Context& audio = open(soundConfig(c.setting));
    loadAndWait(audio, &Context::LoadPlayAmbientAsync, files->wav);
    // The front slot is empty: only the back one is set.
    audio.SetAmbientsVolumes(100, c.percent);
    EXPECT_EQ(front(*audio.ambientsPair), nullptr);
    EXPECT_EQ(chunkVolume(back(*audio.ambientsPair)->chunk.get()), c.expected);
  }
}

TEST_F(SoundPairTest, FlipMakesTheBackLoopTheFrontAndAnEmptyBackSilencesThePair) {
  Context& audio = open(soundConfig(90));
  loadAndWait(audio, &Context::LoadPlayAmbientAsync, files->wav);
  const SoundPair& pair = *audio.ambientsPair;
  const int channel = back(pair)->channel;

  audio.FlipAmbients();
  EXPECT_EQ(pair.thisSlot(), 1);
  ASSERT_NE(front(pair), nullptr);
  EXPECT_EQ(back(pair), nullptr);
  EXPECT_TRUE(Mix_Playing(channel)) << "the new front loop goes on";
  audio.SetAmbientsVolumes(100, 0);
  EXPECT_EQ(chunkVolume(front(pair)->chunk.get()), 90);

  audio.FlipAmbients();
  EXPECT_EQ(pair.thisSlot(), 0);
  EXPECT_EQ(pair.slot(0), nullptr);
  EXPECT_EQ(pair.slot(1), nullptr);
  EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(SoundPairTest, FailedLoadStillSignalsAndEmptiesTheBackSlot) {
  Context& audio = open(soundConfig());
  for (const std::string& path : {files->missing, files->garbage}) {
    loadAndWait(audio, &Context::LoadPlayMusicAsync, files->wav);
    const int channel = back(*audio.musicsPair)->channel;
    loadAndWait(audio, &Context::LoadPlayMusicAsync, path);
    EXPECT_EQ(back(*audio.musicsPair), nullptr) << path;
    EXPECT_FALSE(Mix_Playing(channel)) << "the old back loop was halted";
  }
}

// With every channel taken, a loader still fills the back slot, records -1 and
// signals; freeing that sound later must not halt the channels of others.
TEST_F(SoundPairTest, LoaderWithoutAFreeChannelKeepsASilentSoundAndHaltsNothingLater) {
  Context& audio = open(soundConfig());
  Sound* snd = *audio.LoadSound(files->wav);
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(audio.PlaySoundLoop(snd).has_value());

  loadAndWait(audio, &Context::LoadPlayAmbientAsync, files->ogg);
  const SoundPair& pair = *audio.ambientsPair;
  ASSERT_NE(back(pair), nullptr);
  EXPECT_EQ(back(pair)->channel, kNoChannel);

  audio.FlipAmbients();
  ASSERT_NE(front(pair), nullptr);
  audio.FlipAmbients();
  EXPECT_EQ(front(pair), nullptr);
  EXPECT_EQ(Mix_Playing(-1), 32) << "the plain loops go on";
}

// The main thread goes on loading, playing and halting sounds while both
// loaders decode and start theirs.
TEST_F(SoundPairTest, MainThreadUsesTheMixerWhileLoadersRun) {
  Context& audio = open(soundConfig());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto [ambientSent, ambient] = low::MakeOneShot<bool>();
    auto [musicSent, music] = low::MakeOneShot<bool>();
    ASSERT_TRUE(audio.LoadPlayAmbientAsync(files->longOgg, ambientSent));
    ASSERT_TRUE(audio.LoadPlayMusicAsync(files->ogg, musicSent));
    bool ambientDone = false, musicDone = false;
    while (!ambientDone || !musicDone) {
      auto loaded = audio.LoadSound(round % 2 ? files->wav : files->ogg);
      ASSERT_TRUE(loaded.has_value()) << loaded.error().text;
      EXPECT_TRUE(audio.PlaySoundLoop(*loaded).has_value());
      EXPECT_TRUE(audio.PlaySound(*loaded).has_value());
      EXPECT_TRUE(audio.StopSound(*loaded).has_value());
      EXPECT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
      audio.SetAmbientsVolumes(50, 50);
      audio.SetMusicsVolumes(50, 50);
      EXPECT_TRUE(audio.StopSpeech().has_value());
      ambientDone = ambientDone || ambient.Poll().has_value();
      musicDone = musicDone || music.Poll().has_value();
    }
    EXPECT_NE(back(*audio.ambientsPair), nullptr);
    EXPECT_NE(back(*audio.musicsPair), nullptr);
    audio.Stop();
    audio.Clean();
  }
}

// Loaders that wait until the gate opens before they work, so a pair stays busy
// as long as a test needs; the gate opens at the latest when it goes.
struct GatedLoaders {
  std::promise<void> opening;
  std::shared_future<void> opened = opening.get_future().share();
  low::Loaders loaders{[opened = opened](std::function<void(std::stop_token)> body) {
    return std::jthread([opened, body = std::move(body)](std::stop_token stop) {
      opened.wait();
      body(stop);
    });
  }};
  bool open = false;
  void openGate() {
    if (!open) opening.set_value();
    open = true;
  }
  ~GatedLoaders() { openGate(); }
};

TEST_F(SoundPairTest, BusyPairDropsRequestsFlipsAndVolumeChanges) {
  Context& audio = open(soundConfig());
  loadAndWait(audio, &Context::LoadPlayAmbientAsync, files->wav);
  audio.FlipAmbients();
  audio.SetAmbientsVolumes(100, 0);
  const SoundPair& pair = *audio.ambientsPair;
  const Sound* heard = front(pair);

  // The first loader waits at the gate, so the pair stays busy.
  auto [firstSent, first] = low::MakeOneShot<bool>();
  GatedLoaders gated;
  ASSERT_TRUE(audio.ambientsPair->loadPlaySoundAsync(files->wav, -1, firstSent, gated.loaders));
  auto [secondSent, second] = low::MakeOneShot<bool>();
  EXPECT_FALSE(audio.LoadPlayAmbientAsync(files->wav, secondSent));
  audio.FlipAmbients();
  audio.SetAmbientsVolumes(10, 10);
  EXPECT_EQ(pair.thisSlot(), 1);
  EXPECT_EQ(front(pair), heard);
  EXPECT_EQ(chunkVolume(heard->chunk.get()), 100);

  gated.openGate();
  EXPECT_TRUE(first.Wait());
  EXPECT_EQ(second.Poll(), std::nullopt) << "a dropped request never signals";

  // Free again: the next request is served.
  loadAndWait(audio, &Context::LoadPlayAmbientAsync, files->wav);
  EXPECT_NE(back(pair), nullptr);
}

// A loader whose thread cannot start must not leave the pair busy for ever nor
// decode on the caller's thread: the request reports that it did not start.
TEST_F(SoundPairTest, LoaderThatCannotStartLeavesThePairFreeAndUnsignalled) {
  Context& audio = open(soundConfig());
  SoundPair& pair = *audio.ambientsPair;
  low::Loaders noThreads([](std::function<void(std::stop_token)>) -> std::jthread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  auto [sent, signal] = low::MakeOneShot<bool>();
  EXPECT_FALSE(pair.loadPlaySoundAsync(files->wav, -1, sent, noThreads));
  EXPECT_FALSE(pair.busy());
  EXPECT_EQ(signal.Poll(), std::nullopt);
  EXPECT_EQ(back(pair), nullptr) << "nothing was loaded here instead";
  EXPECT_EQ(Mix_Playing(-1), 0);

  // The pair still serves requests and flips.
  loadAndWait(audio, &Context::LoadPlayAmbientAsync, files->wav);
  audio.FlipAmbients();
  EXPECT_NE(front(pair), nullptr);
}

// A load whose stop is requested before it decodes: what the end of a run
// does to a transit's loads that are still running.
TEST_F(SoundPairTest, CancelledLoadLeavesTheBackSlotEmptyAndSignals) {
  Context& audio = open(soundConfig());
  loadAndWait(audio, &Context::LoadPlayMusicAsync, files->wav);  // a back sound, which the load frees first
  SoundPair& pair = *audio.musicsPair;
  low::Loaders stoppedFirst([](std::function<void(std::stop_token)> body) {
    return std::jthread([body = std::move(body)](std::stop_token stop) {
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      never.wait(lock, stop, [] { return false; });
      body(stop);
    });
  });
  auto [sent, signal] = low::MakeOneShot<bool>();
  ASSERT_TRUE(pair.loadPlaySoundAsync(files->longOgg, -1, sent, stoppedFirst));
  stoppedFirst.CancelAll();
  EXPECT_EQ(signal.Poll(), std::optional<bool>(true));
  EXPECT_EQ(back(pair), nullptr);
  EXPECT_FALSE(pair.busy());
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// The run may end while a transit's loaders still decode: halting gives them
// up and waits for them, every loader still signals once, and cleaning
// leaves both pairs empty.
TEST_F(SoundPairTest, StopAndCleanWhileLoadersRunLeaveBothPairsEmpty) {
  for (int delayMs : {0, 1, 3, 10, 30, 60}) {
    SCOPED_TRACE(delayMs);
    Context& audio = open(soundConfig());
    auto [ambientSent, ambient] = low::MakeOneShot<bool>();
    auto [musicSent, music] = low::MakeOneShot<bool>();
    ASSERT_TRUE(audio.LoadPlayAmbientAsync(files->longOgg, ambientSent));
    ASSERT_TRUE(audio.LoadPlayMusicAsync(files->longOgg, musicSent));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    audio.Stop();
    EXPECT_EQ(ambient.Poll(), std::optional<bool>(true));
    EXPECT_EQ(music.Poll(), std::optional<bool>(true));
    EXPECT_EQ(Mix_Playing(-1), 0) << "no loop started after the halt";
    audio.Clean();

    for (const SoundPair* pair : {audio.ambientsPair.get(), audio.musicsPair.get()}) {
      EXPECT_EQ(pair->slot(0), nullptr);
      EXPECT_EQ(pair->slot(1), nullptr);
    }
    EXPECT_EQ(Mix_Playing(-1), 0);

    // Loaders of the next play run normally.
    loadAndWait(audio, &Context::LoadPlayAmbientAsync, files->ogg);
    EXPECT_NE(back(*audio.ambientsPair), nullptr);
  }
}

TEST_F(SoundPairTest, DropOrReleaseWhileLoadersRunJoinsThem) {
  for (bool drop : {true, false}) {
    for (int delayMs : {0, 2, 10, 40}) {
      SCOPED_TRACE(::testing::Message() << (drop ? "Drop" : "release") << " after " << delayMs << " ms");
      open(soundConfig());
      auto [ambientSent, ambient] = low::MakeOneShot<bool>();
      auto [musicSent, music] = low::MakeOneShot<bool>();
      ASSERT_TRUE(ctx->LoadPlayAmbientAsync(files->longOgg, ambientSent));
      ASSERT_TRUE(ctx->LoadPlayMusicAsync(files->longOgg, musicSent));
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      if (drop) ctx->Drop();
      ctx.reset();
      if (!drop) Mix_CloseAudio();
      EXPECT_EQ(ambient.Poll(), std::optional<bool>(true));
      EXPECT_EQ(music.Poll(), std::optional<bool>(true));
    }
  }
}

}  // namespace
}  // namespace core::audio::testing
