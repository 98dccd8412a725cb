/*
 * Tests the audio Context built by Init, both muted and on SDL's dummy driver. Each test calls
 * open with a settings object, then drives the context and checks the result against what
 * SDL_mixer itself reports: the opened spec, channel allocation and groups, chunk volumes, which
 * channels play, and error texts. The fixture tears down any context left open, so a test may call
 * open several times.
 */
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <set>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "sound_files.hpp"

namespace core::audio::testing {
namespace {

using AudioMuted = AudioTest;

// With Mute set, Init leaves the mixer closed (Mix_QuerySpec gives 0), all three volumes at zero
// and no background pairs, and every call below must succeed without touching the mixer.
TEST_F(AudioMuted, EveryOperationIsQuietAndNothingIsOpenedOrLoaded) {
  config::Config config = soundConfig();
  config.Mute = true;
  Context& audio = open(config);

  int frequency = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer must stay closed";
  EXPECT_EQ(audio.volSound, 0);
  EXPECT_EQ(audio.volMusic, 0);
  EXPECT_EQ(audio.volSpeech, 0);
  EXPECT_EQ(audio.ambientsPair, nullptr);
  EXPECT_EQ(audio.musicsPair, nullptr);

  // A muted load succeeds but yields a null Sound and keeps nothing in sounds; playing that null
  // then succeeds, unlike the unmuted null-sound error.
  auto loaded = audio.LoadSound(files->wav);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, nullptr);
  EXPECT_TRUE(audio.sounds.empty());
  EXPECT_TRUE(audio.PlaySound(*loaded).has_value());
  EXPECT_TRUE(audio.PlaySoundLoop(nullptr).has_value());
  EXPECT_TRUE(audio.StopSound(nullptr).has_value());
  EXPECT_TRUE(audio.LoadPlaySpeech(files->missing).has_value());
  EXPECT_EQ(audio.speech.chunk, nullptr);
  EXPECT_TRUE(audio.StopSpeech().has_value());
  audio.SetAmbientsVolumes(100, 0);
  audio.SetMusicsVolumes(100, 0);
  audio.FlipAmbients();
  audio.FlipMusics();
  audio.Stop();
  audio.Clean();
}

// Two rounds check that a muted background request sends true on its one-shot before returning, so
// Poll sees the value at once, and that a second request after the first is still accepted.
TEST_F(AudioMuted, BackgroundRequestsSignalAtOnceEvenTwice) {
  config::Config config = soundConfig();
  config.Mute = true;
  Context& audio = open(config);
  for (int round = 0; round < 2; ++round) {
    auto [ambientSent, ambient] = low::MakeOneShot<bool>();
    auto [musicSent, music] = low::MakeOneShot<bool>();
    EXPECT_TRUE(audio.LoadPlayAmbientAsync(files->longOgg, ambientSent));
    EXPECT_TRUE(audio.LoadPlayMusicAsync(files->longOgg, musicSent));
    EXPECT_EQ(ambient.Poll(), std::optional<bool>(true));
    EXPECT_EQ(music.Poll(), std::optional<bool>(true));
  }
}

// The mixer opens at 44100 Hz, signed 16-bit little-endian, stereo, with 33 channels: channel 0
// alone in group 1 (one member, none free) and 1 to 32 left for sounds.
TEST_F(AudioTest, InitOpensTheMixerWithChannelZeroReservedInGroupOne) {
  open(soundConfig());
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  EXPECT_EQ(frequency, 44100);
  EXPECT_EQ(format, AUDIO_S16LSB);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(Mix_AllocateChannels(-1), 33);
  EXPECT_EQ(Mix_GroupCount(1), 1);
  EXPECT_EQ(Mix_GroupAvailable(1), 0);
}

// Init must fail on the bogus driver; SDL_InitSubSystem is then tried under the same driver to
// capture SDL's own error text, which Init's error must equal.
TEST_F(AudioTest, InitFailsWithTheMixersOwnErrorWhenNoDeviceOpens) {
  // The mixer starts the audio subsystem itself, here with a driver that does not exist.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const char* driver = "no-such-driver";
  ::setenv("SDL_AUDIODRIVER", driver, 1);
  auto made = Init(soundConfig());
  const int failed = SDL_InitSubSystem(SDL_INIT_AUDIO);
  const std::string expected = SDL_GetError();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();

  ASSERT_NE(failed, 0);
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().text, expected);
  EXPECT_FALSE(expected.empty());
}

TEST_F(AudioTest, DropClosesTheMixer) {
  Context& audio = open(soundConfig());
  ASSERT_TRUE(audio.LoadSound(files->wav).has_value());
  audio.Clean();
  audio.Drop();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
  // Resetting ctx keeps the fixture's TearDown from stopping, cleaning and dropping a context
  // whose mixer is already closed.
  ctx.reset();
}

// Thirty-two loops fill channels 1 to 32; the next play fails with the mixer's no-free-channel
// text and records -1, while reserved channel 0 still takes speech.
TEST_F(AudioTest, LoopsTakeChannelsOneToThirtyTwoAndThenFail) {
  Context& audio = open(soundConfig());
  auto loaded = audio.LoadSound(files->wav);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().text;
  Sound* snd = *loaded;

  std::set<int> used;
  for (int i = 0; i < 32; ++i) {
    ASSERT_TRUE(audio.PlaySoundLoop(snd).has_value());
    used.insert(snd->channel);
  }
  EXPECT_EQ(used.size(), 32u);
  EXPECT_EQ(*used.begin(), 1);
  EXPECT_EQ(*used.rbegin(), 32);

  auto full = audio.PlaySound(snd);
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(full.error().text, "No free channels available");
  EXPECT_EQ(snd->channel, -1);

  // Speech still has its own channel.
  EXPECT_TRUE(audio.LoadPlaySpeech(files->ogg).has_value());
  EXPECT_EQ(audio.speech.channel, 0);
}

// soundConfig(77) sets the sound volume to 77; each decoded chunk carries it, stays kNotStarted,
// and is appended to sounds.
TEST_F(AudioTest, LoadSoundDecodesWavAndOggAtSoundVolumeUnstarted) {
  Context& audio = open(soundConfig(77));
  for (const std::string& path : {files->wav, files->ogg}) {
    auto loaded = audio.LoadSound(path);
    ASSERT_TRUE(loaded.has_value()) << path << ": " << loaded.error().text;
    ASSERT_NE(*loaded, nullptr);
    EXPECT_EQ((*loaded)->channel, kNotStarted);
    EXPECT_EQ(chunkVolume((*loaded)->chunk.get()), 77);
    EXPECT_EQ(audio.sounds.back().get(), *loaded) << "kept in load order";
  }
  EXPECT_EQ(audio.sounds.size(), 2u);
}

TEST_F(AudioTest, LoadSoundPathIsRelativeToTheWorkingFolder) {
  Context& audio = open(soundConfig());
  // SoundFiles made its folder the working folder, so the bare name below resolves inside it.
  ASSERT_EQ(std::filesystem::current_path(), files->dir.path());
  auto loaded = audio.LoadSound("tone.wav");
  EXPECT_TRUE(loaded.has_value());
}

// mixerLoadError repeats the mixer's own load of the same path, so LoadSound must pass that text
// through unchanged and keep nothing.
TEST_F(AudioTest, LoadSoundReturnsTheMixersOwnError) {
  Context& audio = open(soundConfig());
  for (const std::string& path : {files->missing, files->garbage}) {
    auto loaded = audio.LoadSound(path);
    ASSERT_FALSE(loaded.has_value()) << path;
    EXPECT_EQ(loaded.error().text, mixerLoadError(path));
    EXPECT_FALSE(loaded.error().text.empty());
  }
  EXPECT_TRUE(audio.sounds.empty());
}

// A named pipe would make the load wait for a writer that never comes.
TEST_F(AudioTest, NamedPipeIsRefusedWithoutWaitingForAWriter) {
  // Opening a FIFO for reading blocks until a writer appears, so both loaders must reject it by
  // file type first with the quoted-path error.
  Context& audio = open(soundConfig());
  auto loaded = audio.LoadSound(files->fifo);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error().text, "'" + files->fifo + "' is not a regular file");
  auto spoken = audio.LoadPlaySpeech(files->fifo);
  ASSERT_FALSE(spoken.has_value());
  EXPECT_EQ(spoken.error().text, "'" + files->fifo + "' is not a regular file");
}

// Settings volumes are used as they stand; the mixer limits them to 128 and
// ignores negative ones, and values beyond its int saturate.
TEST_F(AudioTest, SoundAndSpeechVolumesFollowTheMixerScale) {
  // Pairs a 64-bit setting with the chunk volume the mixer reports. Example: 2^32 + 50 cast
  // straight to int would be 50, but saturating gives INT_MAX, which the mixer caps at 128;
  // INT64_MIN saturates to a negative value, ignored, leaving the default 128.
  struct Case {
    std::int64_t setting;
    int expected;
  };
  const Case cases[] = {
      {100, 100},
      {0, 0},
      {200, 128},
      {-5, 128},                          // ignored: the mixer's default, full
      {(std::int64_t{1} << 32) + 50, 128},  // would wrap to 50
      {INT64_MIN, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // open tears down the previous case's context first; the setting goes to sound and speech,
    // with music at 0.
    Context& audio = open(soundConfig(c.setting, 0, c.setting));
    auto loaded = audio.LoadSound(files->wav);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(chunkVolume((*loaded)->chunk.get()), c.expected);
    ASSERT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
    EXPECT_EQ(chunkVolume(audio.speech.chunk.get()), c.expected);
  }
}

// Each looped play takes a fresh channel and overwrites snd->channel, so only the newest is
// recorded; StopSound halts that one and resets to kNotStarted, leaving the older channel playing.
TEST_F(AudioTest, PlayingTwiceLeavesTwoCopiesAndStopSoundHaltsTheNewest) {
  Context& audio = open(soundConfig());
  Sound* snd = *audio.LoadSound(files->wav);
  ASSERT_TRUE(audio.PlaySoundLoop(snd).has_value());
  const int older = snd->channel;
  ASSERT_TRUE(audio.PlaySoundLoop(snd).has_value());
  const int newer = snd->channel;
  ASSERT_NE(older, newer);
  EXPECT_GE(older, 1);
  EXPECT_GE(newer, 1);
  EXPECT_TRUE(Mix_Playing(older) && Mix_Playing(newer));

  EXPECT_TRUE(audio.StopSound(snd).has_value());
  EXPECT_EQ(snd->channel, kNotStarted);
  EXPECT_FALSE(Mix_Playing(newer));
  EXPECT_TRUE(Mix_Playing(older));

  // Nothing is recorded any more, so a second stop halts nothing.
  EXPECT_TRUE(audio.StopSound(snd).has_value());
  EXPECT_TRUE(Mix_Playing(older));
}

// Mix_GetChunk confirms the recorded channel is playing this sound's own chunk.
TEST_F(AudioTest, PlaySoundOnceRecordsItsChannel) {
  Context& audio = open(soundConfig());
  Sound* snd = *audio.LoadSound(files->ogg);
  ASSERT_TRUE(audio.PlaySound(snd).has_value());
  EXPECT_GE(snd->channel, 1);
  EXPECT_TRUE(Mix_Playing(snd->channel));
  EXPECT_EQ(Mix_GetChunk(snd->channel), snd->chunk.get());
}

// Neither kNotStarted nor kNoChannel counts as a recorded channel: StopSound leaves the value
// unchanged and the other sound's channel keeps playing.
TEST_F(AudioTest, StopSoundWithoutARecordedChannelHaltsNothing) {
  Context& audio = open(soundConfig());
  Sound* playing = *audio.LoadSound(files->wav);
  ASSERT_TRUE(audio.PlaySoundLoop(playing).has_value());
  Sound* other = *audio.LoadSound(files->wav);
  for (int channel : {kNotStarted, kNoChannel}) {
    other->channel = channel;
    EXPECT_TRUE(audio.StopSound(other).has_value());
    EXPECT_EQ(other->channel, channel);
    EXPECT_TRUE(Mix_Playing(playing->channel));
  }
}

// A null pointer and a Sound with no chunk are treated alike: both plays fail with the same text,
// while stopping succeeds.
TEST_F(AudioTest, AbsentSoundsCannotBePlayedButStopQuietly) {
  Context& audio = open(soundConfig());
  Sound empty;  // its sample was never loaded
  for (Sound* snd : {static_cast<Sound*>(nullptr), &empty}) {
    auto once = audio.PlaySound(snd);
    ASSERT_FALSE(once.has_value());
    EXPECT_EQ(once.error().text, "Cannot play null sound!");
    auto looped = audio.PlaySoundLoop(snd);
    ASSERT_FALSE(looped.has_value());
    EXPECT_EQ(looped.error().text, "Cannot play null sound!");
    EXPECT_TRUE(audio.StopSound(snd).has_value());
  }
}

// Speech volume 90 differs from sound volume 100, so the check shows speech uses its own setting;
// it plays once on reserved channel 0.
TEST_F(AudioTest, SpeechPlaysOnceOnChannelZeroAtSpeechVolume) {
  Context& audio = open(soundConfig(100, 128, 90));
  ASSERT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
  EXPECT_EQ(audio.speech.channel, 0);
  EXPECT_TRUE(Mix_Playing(0));
  EXPECT_EQ(Mix_GetChunk(0), audio.speech.chunk.get());
  EXPECT_EQ(chunkVolume(audio.speech.chunk.get()), 90);
  EXPECT_TRUE(audio.sounds.empty()) << "speech is not a plain sound";
}

// The second speech takes over channel 0, which then plays the newly held chunk.
TEST_F(AudioTest, NewSpeechReplacesTheOld) {
  Context& audio = open(soundConfig());
  ASSERT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
  ASSERT_TRUE(audio.LoadPlaySpeech(files->ogg).has_value());
  EXPECT_TRUE(Mix_Playing(0));
  EXPECT_EQ(Mix_GetChunk(0), audio.speech.chunk.get());
}

// A failed replacement returns the mixer's text and still leaves the earlier speech halted and
// freed, with channel 0 silent.
TEST_F(AudioTest, FailedSpeechLeavesNoneAndTheOldOneGone) {
  Context& audio = open(soundConfig());
  ASSERT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
  auto failed = audio.LoadPlaySpeech(files->missing);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().text, mixerLoadError(files->missing));
  EXPECT_EQ(audio.speech.chunk, nullptr);
  EXPECT_FALSE(Mix_Playing(0));
}

TEST_F(AudioTest, StopSpeechHaltsAndFreesIt) {
  Context& audio = open(soundConfig());
  // Stopping with no speech held succeeds.
  EXPECT_TRUE(audio.StopSpeech().has_value()) << "nothing held yet";
  ASSERT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
  EXPECT_TRUE(audio.StopSpeech().has_value());
  EXPECT_FALSE(Mix_Playing(0));
  EXPECT_EQ(audio.speech.chunk, nullptr);
}

// Stop halts every channel (Mix_Playing(-1) counts all of them) but frees nothing and leaves each
// sound's recorded channel as it was.
TEST_F(AudioTest, StopHaltsEveryChannelAndKeepsTheSamples) {
  Context& audio = open(soundConfig());
  Sound* snd = *audio.LoadSound(files->wav);
  ASSERT_TRUE(audio.PlaySoundLoop(snd).has_value());
  const int channel = snd->channel;
  ASSERT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
  audio.Stop();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(snd->channel, channel);
  ASSERT_NE(audio.speech.chunk, nullptr);
  EXPECT_TRUE(audio.PlaySound(snd).has_value()) << "still loaded";
}

// Clean frees every loaded sound and the speech, yet the context can load and play again
// afterwards.
TEST_F(AudioTest, CleanFreesThePlaysSoundsAndSpeech) {
  Context& audio = open(soundConfig());
  ASSERT_TRUE(audio.LoadSound(files->wav).has_value());
  ASSERT_TRUE(audio.LoadSound(files->ogg).has_value());
  ASSERT_TRUE(audio.LoadPlaySpeech(files->wav).has_value());
  audio.Clean();
  EXPECT_TRUE(audio.sounds.empty());
  EXPECT_EQ(audio.speech.chunk, nullptr);
  // The part stays usable for the next play.
  auto next = audio.LoadSound(files->wav);
  ASSERT_TRUE(next.has_value());
  EXPECT_TRUE(audio.PlaySound(*next).has_value());
}

}  // namespace
}  // namespace core::audio::testing
