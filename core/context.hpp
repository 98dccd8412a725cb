#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config/config.hpp"
#include "core/low/error.hpp"
#include "core/low/oneshot.hpp"
#include "core/low/threads.hpp"
#include "core/time/clock.hpp"
#include "core/video/text.hpp"

namespace core {

namespace video {
class Context;
}  // namespace video
namespace input {
class Context;
}
namespace audio {
class Context;
class Sound;
}  // namespace audio
namespace lang {
class Context;
}

// A text picture made on request; it belongs to the caller.
using StrImage = video::StrImage;

// The engine as the plays see it: owns the parts, builds them in a fixed
// order, steps them once per pass, empties them between plays and releases
// them at the end. Every other operation forwards to one part; pictures and
// sounds it hands out stay owned by the engine until Clean.
class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The parts, in this order; each is made by its part's Init.
  std::unique_ptr<video::Context> video;
  std::unique_ptr<input::Context> input;
  std::unique_ptr<audio::Context> audio;
  std::unique_ptr<time::Context> time;
  std::unique_ptr<lang::Context> lang;
  // Gives freed memory back to the system off the main thread.
  std::unique_ptr<low::TaskThread> memoryReturn;

  // One engine step: clock, then input, then video.
  void Sync();
  // Empties what the last play loaded: language table, then audio, then video.
  // Window, fonts, input state and clock stay.
  void Clean();
  // Releases audio, then video, then shuts SDL down. Called once, at the end.
  void Drop();

  // Sound (see core/audio).
  void Stop();
  low::Result<audio::Sound*> LoadSound(const std::string& spath);
  low::Status PlaySound(audio::Sound* snd);
  low::Status PlaySoundLoop(audio::Sound* snd);
  low::Status StopSound(audio::Sound* snd);
  low::Status LoadPlaySpeech(const std::string& spath);
  low::Status StopSpeech();
  // Each returns whether a loader started; a busy pair drops the request unsignalled.
  bool LoadPlayAmbientAsync(const std::string& spath, low::Completion sem);
  void SetAmbientsVolumes(std::int64_t volThis, std::int64_t volThat);
  void FlipAmbients();
  bool LoadPlayMusicAsync(const std::string& spath, low::Completion sem);
  void SetMusicsVolumes(std::int64_t volThis, std::int64_t volThat);
  void FlipMusics();

  // Input (see core/input).
  bool TestAllKeys() const;
  void LatchHeldKeys();
  bool TestNewKeys() const;
  bool PollKey(std::int64_t key);
  bool PollKeys(const std::vector<std::int64_t>& keys);
  bool TestBtn(std::uint64_t btn) const;
  bool PollBtn(std::uint64_t btn);
  std::pair<std::int64_t, std::int64_t> MousePos() const;
  bool PosInRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const;
  bool PosInCircle(std::int64_t x, std::int64_t y, std::int64_t r) const;
  bool PosOnEdge() const;
  std::int64_t PollWheel();

  // Language (see core/lang).
  std::string LangNative(const std::string& langId) const;
  std::string LangId() const;
  std::string LangFullDir() const;
  low::Status LangAddFile(const std::string& fname);
  std::string LangGet(const std::string& id) const;

  // Engine milliseconds as of the last Sync.
  std::int64_t GetTime() const { return time->Get(); }

  // Video (see core/video).
  low::Result<video::Animage*> LoadAnimage(const std::string& apath);
  void DrawAnimage(video::Animage* animg, std::int64_t x, std::int64_t y, bool smooth, bool center);
  void DrawRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t red, std::uint8_t green,
                std::uint8_t blue, std::uint8_t alpha, bool fill);
  void DrawCircle(std::int64_t x, std::int64_t y, std::int64_t r, std::uint8_t red, std::uint8_t green,
                  std::uint8_t blue, std::uint8_t alpha);
  StrImage MakeStrImage(video::Font font, const std::string& str, bool wrapped, std::int64_t width, std::uint8_t red,
                        std::uint8_t green, std::uint8_t blue);
  void RecolourStrImage(StrImage& made, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void DrawStrImage(const video::Animage* txtimg, std::int64_t x, std::int64_t y, std::uint8_t shade);
  std::pair<std::int64_t, std::int64_t> DrawStr(video::Font font, const std::string& str, std::int64_t x,
                                                std::int64_t y, bool fit, std::uint8_t red, std::uint8_t green,
                                                std::uint8_t blue, std::uint8_t shade);
  std::pair<std::int64_t, std::int64_t> DrawStrWrapped(video::Font font, const std::string& str, std::int64_t width,
                                                       std::int64_t x, std::int64_t y, bool fit, std::uint8_t red,
                                                       std::uint8_t green, std::uint8_t blue, std::uint8_t shade);
  // Returns whether a loader started; a busy cinema pair drops the request unsignalled.
  bool LoadRunCinemaAsync(const std::string& cpath, low::Completion sem);
  void FlipCinemas();
  void DrawCinemaSingle();
  void DrawCinemaTransit(double lambda, std::pair<std::int64_t, std::int64_t> rectCenter, std::int64_t rectWidth);
  low::Status LoadFont(const std::string& fname, std::int64_t size);
  std::int64_t FontHeight(video::Font font) const;
  void LockDraw();
  // Whether draws are ignored until the next presented frame.
  bool DrawLocked() const;
  void VideoClear();
  void VideoForceClear();
  void VideoForceShow();
  std::int64_t VideoW() const;
  std::int64_t VideoH() const;
  double VideoFPS() const;
  std::int64_t VideoNumCPU() const;
  // Starts a picture's animation at the engine time of the last Sync.
  void RunAnimage(video::Animage* animg, double rate, std::int64_t repeats);

  // Memory (see core/low/memory.hpp).
  // Gives the memory freed so far back to the system; returns when done.
  void ReturnMemory();
  // The same on the memory-return thread: returns at once, and nothing waits for it.
  void ReturnMemoryAsync();
};

// Builds the engine: seeds the random generator, initialises SDL, then the
// video, input, audio, clock and language parts in that order, then starts
// the memory-return thread; every thread starts through `spawn`. Writes the
// real window size into `config`. Errors: SDL's own text, "Cannot init <Part>
// context: " + the part's error, or "Cannot init memory return: " + the
// system's reason. Nothing built so far is undone on failure, but the threads
// started are joined.
low::Result<std::unique_ptr<Context>> Init(config::Config& config, const low::Spawn& spawn = low::StartThread);

}  // namespace core
