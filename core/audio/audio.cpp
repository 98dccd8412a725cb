/*
 * Drives SDL_mixer for the engine's sound. Init opens the mixer only when not muted, allocating 33
 * channels and reserving channel 0, in a group of its own, for speech. Every other method checks
 * mute first, so a muted context never reaches the mixer or its pairs, which stay null. Plain
 * sounds are decoded, set to volSound and owned in sounds; speech has a single slot. The ambient
 * and music pairs hand their work to SoundPair, whose background loaders are tracked in loaders_;
 * Stop, Clean, Drop and the destructor cancel those loaders before halting or freeing anything.
 */
#include "core/audio/audio.hpp"

#include <SDL_mixer.h>

namespace core::audio {

namespace {
constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16LSB;
constexpr int kOutputChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr int kMixingChannels = 33;
constexpr int kReservedChannels = 1;  // channel 0, for speech
constexpr int kSpeechGroup = 1;
// Loop counts for Mix_PlayChannel: 0 plays once, and -1 repeats until the channel is halted.
constexpr int kOnce = 0;
constexpr int kForever = -1;

low::Status mixerStatus(int channel) {
  // Mix_PlayChannel reports failure as -1.
  if (channel < 0) return low::fail(Mix_GetError());
  return {};
}
}  // namespace

Context::~Context() { loaders_.CancelAll(); }

low::Result<std::unique_ptr<Context>> Init(const config::Config& config) {
  auto context = std::make_unique<Context>();
  context->mute = config.Mute;
  // When muted, the volumes stay 0 and both pairs stay null.
  if (context->mute) return context;
  context->volSound = config.VolSound;
  context->volMusic = config.VolMusic;
  context->volSpeech = config.VolSpeech;
  // On failure the new context is destroyed and only the mixer's text is returned.
  if (Mix_OpenAudio(kFrequency, kFormat, kOutputChannels, kChunkSamples) != 0) return low::fail(Mix_GetError());
  Mix_AllocateChannels(kMixingChannels);
  // After this, playing on channel -1 never picks channel 0, so plain sounds never cut off speech.
  Mix_ReserveChannels(kReservedChannels);
  Mix_GroupChannel(kSpeechChannel, kSpeechGroup);
  context->ambientsPair = std::make_unique<SoundPair>();
  context->musicsPair = std::make_unique<SoundPair>();
  return context;
}

low::Result<Sound*> Context::LoadSound(const std::string& spath) {
  if (mute) return nullptr;
  auto decoded = decodeFile(spath);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  if (!*decoded) return low::fail("No chunk loaded from '" + spath + "'");
  setChunkVolume(decoded->get(), volSound);
  sounds.push_back(std::make_unique<Sound>(Sound{std::move(*decoded), kNotStarted}));
  return sounds.back().get();
}

low::Status Context::PlaySound(Sound* snd) { return playSound(snd, kOnce); }

low::Status Context::PlaySoundLoop(Sound* snd) { return playSound(snd, kForever); }

low::Status Context::playSound(Sound* snd, int repeats) {
  if (mute) return {};
  if (!snd || !snd->chunk) return low::fail("Cannot play null sound!");
  // -1 asks for the first free unreserved channel. The result is stored even when it is -1, so a
  // failed start leaves the sound marked as playing on no channel.
  snd->channel = Mix_PlayChannel(-1, snd->chunk.get(), repeats);
  return mixerStatus(snd->channel);
}

low::Status Context::StopSound(Sound* snd) {
  if (mute || !snd || !snd->chunk) return {};
  // -1 and -2 mean nothing of this sound is recorded as playing.
  if (snd->channel >= 1) {
    Mix_HaltChannel(snd->channel);
    snd->channel = kNotStarted;
  }
  return {};
}

low::Status Context::LoadPlaySpeech(const std::string& spath) {
  if (mute) return {};
  // The channel is halted before the old chunk is freed, because the mixer may still be reading
  // it.
  Mix_HaltChannel(kSpeechChannel);
  speech.chunk.reset();
  auto decoded = decodeFile(spath);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  if (!*decoded) return low::fail("Cannot play null speech from '" + spath + "'");
  setChunkVolume(decoded->get(), volSpeech);
  speech.chunk = std::move(*decoded);
  speech.channel = Mix_PlayChannel(kSpeechChannel, speech.chunk.get(), kOnce);
  return mixerStatus(speech.channel);
}

low::Status Context::StopSpeech() {
  if (mute) return {};
  Mix_HaltChannel(kSpeechChannel);
  speech.chunk.reset();
  return {};
}

bool Context::LoadPlayAmbientAsync(const std::string& spath, low::Completion sem) {
  return loadPlayAsync(ambientsPair.get(), spath, std::move(sem));
}

bool Context::LoadPlayMusicAsync(const std::string& spath, low::Completion sem) {
  return loadPlayAsync(musicsPair.get(), spath, std::move(sem));
}

bool Context::loadPlayAsync(SoundPair* pair, const std::string& spath, low::Completion sem) {
  if (mute) {
    // Sending never blocks, so the main loop can signal itself.
    sem.Send(true);
    return true;
  }
  return pair->loadPlaySoundAsync(spath, kForever, std::move(sem), loaders_);
}

void Context::SetAmbientsVolumes(std::int64_t volThis, std::int64_t volThat) {
  if (!mute) ambientsPair->setVolumes(volThis, volThat, volSound);
}

void Context::SetMusicsVolumes(std::int64_t volThis, std::int64_t volThat) {
  if (!mute) musicsPair->setVolumes(volThis, volThat, volMusic);
}

void Context::FlipAmbients() {
  if (!mute) ambientsPair->flip();
}

void Context::FlipMusics() {
  if (!mute) musicsPair->flip();
}

void Context::Stop() {
  if (mute) return;
  // Also because the mixer holds its lock for a whole decode: halting would wait for it.
  loaders_.CancelAll();
  // Channel -1 halts every channel.
  Mix_HaltChannel(-1);
}

void Context::Clean() {
  if (mute) return;
  // A loader still running (the run ended during a transit) must not touch a pair being freed.
  loaders_.CancelAll();
  sounds.clear();
  speech.chunk.reset();
  ambientsPair->stopcleanBoth();
  musicsPair->stopcleanBoth();
}

void Context::Drop() {
  if (mute) return;
  loaders_.CancelAll();
  // Closed only after the loaders have stopped, so none of them reaches the mixer afterwards.
  Mix_CloseAudio();
}

}  // namespace core::audio
