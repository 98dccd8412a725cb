#include "core/audio/sound_pair.hpp"

#include <memory>

#include <SDL.h>
#include <SDL_mixer.h>

namespace core::audio {

namespace {
// SDL keeps an error text per thread; a thread it did not make must free it
// when its SDL calls are done.
struct SdlThreadState {
  ~SdlThreadState() { SDL_TLSCleanup(); }
};

// Halts a sound taken out of its slot and frees its sample.
void halt(const std::shared_ptr<Sound>& sound) {
  if (!sound || !sound->chunk) return;
  if (sound->channel >= 0) Mix_HaltChannel(sound->channel);
  sound->chunk.reset();
}
}  // namespace

bool SoundPair::loadPlaySoundAsync(const std::string& spath, int repeats, low::Completion sem, low::Loaders& loaders) {
  // The flag is taken on the caller's thread, so the caller learns at once
  // whether a signal will come.
  return loaders.Start(busyFlag(), std::move(sem), [this, spath, repeats](std::stop_token cancel) {
    const SdlThreadState sdlState;
    loadBack(spath, repeats, std::move(cancel));
  });
}

void SoundPair::loadBack(const std::string& spath, int repeats, std::stop_token cancel) {
  // The front index cannot change while this loader holds the busy flag.
  const int back = 1 - thisSlot();
  stopclean(back);
  // A stop request (the pair is about to be emptied) breaks the decode off.
  auto decoded = decodeFile(spath, std::move(cancel));
  if (!decoded || !*decoded) return;
  auto sound = std::make_shared<Sound>();
  sound->chunk = std::move(*decoded);
  Mix_VolumeChunk(sound->chunk.get(), 0);
  sound->channel = Mix_PlayChannel(-1, sound->chunk.get(), repeats);
  put(back, std::move(sound));
}

void SoundPair::flip() { halt(SlotPair::flip()); }

void SoundPair::setVolumes(std::int64_t volThis, std::int64_t volThat, std::int64_t volContext) {
  if (!tryLock()) return;
  const int front = thisSlot();
  if (const auto sound = slot(front); sound && sound->chunk)
    setChunkVolume(sound->chunk.get(), scaledVolume(volThis, volContext));
  if (const auto sound = slot(1 - front); sound && sound->chunk)
    setChunkVolume(sound->chunk.get(), scaledVolume(volThat, volContext));
  unlock();
}

void SoundPair::stopclean(std::int64_t i) {
  if (i == 0 || i == 1) halt(clean(static_cast<int>(i)));
}

void SoundPair::stopcleanBoth() {
  stopclean(0);
  stopclean(1);
}

}  // namespace core::audio
