#include "core/audio/sound_pair.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

namespace core::audio {

namespace {
// SDL keeps an error text per thread; a thread it did not make must free it
// when its SDL calls are done.
struct SdlThreadState {
  ~SdlThreadState() { SDL_TLSCleanup(); }
};
}  // namespace

bool SoundPair::loadPlaySoundAsync(const std::string& spath, int repeats, low::Completion sem, low::Loaders& loaders) {
  // The flag is taken on the caller's thread, so the caller learns at once
  // whether a signal will come.
  return loaders.Start(lock, std::move(sem), [this, spath, repeats](std::stop_token cancel) {
    const SdlThreadState sdlState;
    loadBack(spath, repeats, std::move(cancel));
  });
}

void SoundPair::loadBack(const std::string& spath, int repeats, std::stop_token cancel) {
  const int back = 1 - thisSlot;
  stopclean(back);
  // A stop request (the pair is about to be emptied) breaks the decode off.
  auto decoded = decodeFile(spath, std::move(cancel));
  if (!decoded || !*decoded) return;
  auto sound = std::make_unique<Sound>();
  sound->chunk = std::move(*decoded);
  Mix_VolumeChunk(sound->chunk.get(), 0);
  sound->channel = Mix_PlayChannel(-1, sound->chunk.get(), repeats);
  sounds[back] = std::move(sound);
}

void SoundPair::flip() {
  if (!take()) return;
  stopclean(thisSlot);
  thisSlot = 1 - thisSlot;
  release();
}

void SoundPair::setVolumes(std::int64_t volThis, std::int64_t volThat, std::int64_t volContext) {
  if (!take()) return;
  const auto& front = sounds[thisSlot];
  const auto& back = sounds[1 - thisSlot];
  if (front && front->chunk) setChunkVolume(front->chunk.get(), scaledVolume(volThis, volContext));
  if (back && back->chunk) setChunkVolume(back->chunk.get(), scaledVolume(volThat, volContext));
  release();
}

void SoundPair::stopclean(std::int64_t i) {
  if (i != 0 && i != 1) return;
  auto& sound = sounds[i];
  if (!sound) return;
  if (sound->chunk) {
    if (sound->channel >= 0) Mix_HaltChannel(sound->channel);
    sound->chunk.reset();
  }
  sound.reset();
}

void SoundPair::stopcleanBoth() {
  stopclean(0);
  stopclean(1);
}

}  // namespace core::audio
