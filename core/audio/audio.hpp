#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/audio/sound.hpp"
#include "core/audio/sound_pair.hpp"
#include "core/config/config.hpp"
#include "core/low/error.hpp"
#include "core/low/loaders.hpp"
#include "core/low/oneshot.hpp"

namespace core::audio {

// The engine's sound part: plain sounds, speech on the reserved channel 0, and
// the ambient and music pairs of looping sounds. When muted, the mixer is never
// opened and every operation returns at once without effect or error; only the
// completion signal of a background request is still delivered.
// Everything runs on the main thread except the pairs' background loaders.
class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  // Waits for the loaders still running, which drop their result, before anything is freed.
  ~Context();

  bool mute = false;
  std::int64_t volSound = 0;   // every plain sound, and the scale of the ambient pair
  std::int64_t volMusic = 0;   // the scale of the music pair
  std::int64_t volSpeech = 0;  // speech
  std::vector<std::unique_ptr<Sound>> sounds;  // plain sounds since the last Clean, in load order
  std::unique_ptr<SoundPair> ambientsPair;     // absent when muted
  std::unique_ptr<SoundPair> musicsPair;       // absent when muted
  Sound speech;                                // no chunk while no speech is held

  // Loads a plain sound at volume volSound; it stays owned here until Clean.
  // Muted: no sound and no error. Errors: the mixer's own text, or
  // "No chunk loaded from '<spath>'" when it gives neither sample nor error.
  low::Result<Sound*> LoadSound(const std::string& spath);
  // Plays `snd` once on the first free channel other than 0 and records the
  // channel (-1 when none was free). Errors: "Cannot play null sound!" for an
  // absent sound or one without a sample; the mixer's text when no channel was free.
  low::Status PlaySound(Sound* snd);
  // As PlaySound, but loops until halted.
  low::Status PlaySoundLoop(Sound* snd);
  // Halts the channel the sound was last started on, if any, and marks it
  // stopped. Never fails.
  low::Status StopSound(Sound* snd);
  // Cuts off and frees the current speech, then loads `spath` at volSpeech and
  // plays it once on channel 0. Errors: the mixer's text, or "Cannot play null
  // speech from '<spath>'"; the old speech is gone either way.
  low::Status LoadPlaySpeech(const std::string& spath);
  // Halts channel 0 and frees the speech. Never fails.
  low::Status StopSpeech();
  // Loads `spath` in the background into the back slot of the ambient pair and
  // starts it looping at volume 0; one true is sent on `sem` when done, also when
  // loading failed. Muted: the signal is sent at once and nothing is loaded.
  // Returns false when the pair is busy, or when no loader thread can start
  // (the pair is left free): the request is dropped and sends nothing.
  bool LoadPlayAmbientAsync(const std::string& spath, low::Completion sem);
  // The same for the music pair.
  bool LoadPlayMusicAsync(const std::string& spath, low::Completion sem);
  // Front ambient at volThis, back at volThat percent of volSound. Skipped while busy.
  void SetAmbientsVolumes(std::int64_t volThis, std::int64_t volThat);
  // Front music at volThis, back at volThat percent of volMusic. Skipped while busy.
  void SetMusicsVolumes(std::int64_t volThis, std::int64_t volThat);
  // Halts and frees the front ambient; the back one becomes the front. Skipped while busy.
  void FlipAmbients();
  // The same for the music pair.
  void FlipMusics();
  // Halts every channel, speech included; the samples stay loaded. Loaders
  // still running are stopped and waited for first, as Clean does: none may
  // start its loop after the halt.
  void Stop();
  // Frees every plain sound, the speech and both pairs. Loaders still running
  // are stopped and waited for first: a decode under way breaks off within a
  // read or two, and the loader drops it.
  void Clean();
  // Stops and waits for the loaders still running as Clean does, then closes the mixer.
  void Drop();

 private:
  low::Status playSound(Sound* snd, int repeats);
  bool loadPlayAsync(SoundPair* pair, const std::string& spath, low::Completion sem);

  low::Loaders loaders_;  // declared after the pairs: joined before they are freed
};

// Builds the sound part. Unless muted, opens the mixer at 44100 Hz, signed
// 16-bit stereo, 1024-sample chunks with 33 channels, channel 0 reserved for
// speech. Errors: the mixer's own text.
low::Result<std::unique_ptr<Context>> Init(const config::Config& config);

}  // namespace core::audio
