#include "core/audio/sound.hpp"

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>
#include <mutex>

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/low/file_stream.hpp"

namespace core::audio {

void ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

namespace {
// The mixer registers its decoders lazily, on first use, in unguarded global
// lists: two loads at once (an ambient and a music loader, or a loader and the
// main thread) can corrupt them. One load at a time.
std::mutex decodeMutex;  // guards the mixer's loading calls
}  // namespace

low::Result<ChunkPtr> decodeFile(const std::string& spath, std::stop_token cancel) {
  // Opened before the lock: a file that is not regular is refused without holding up other loads.
  // Its reads fail once a stop is requested, so the mixer gives up on it.
  auto file = low::OpenFileStream(spath, cancel);
  if (!file) return std::unexpected(std::move(file.error()));
  // A file that cannot be opened reaches the mixer as no stream, so the error is the mixer's own.
  return decodeStream(file->get(), spath, std::move(cancel));
}

low::Result<ChunkPtr> decodeStream(SDL_RWops* file, const std::string& spath, std::stop_token cancel) {
  const auto cancelled = [&] { return low::fail("Decoding of '" + spath + "' cancelled"); };
  std::lock_guard lock(decodeMutex);
  // The stop may have come while another load held the lock.
  if (cancel.stop_requested()) return cancelled();
  // A stale error from an earlier call must not be taken for this one's.
  SDL_ClearError();
  // The stream stays the caller's: the mixer leaks it when it fails to recognise the file.
  ChunkPtr chunk(Mix_LoadWAV_RW(file, 0));
  // Cut short, the mixer may fail in its own words or keep what it had read.
  if (cancel.stop_requested()) return cancelled();
  if (!chunk) {
    const char* error = Mix_GetError();
    if (error && *error) return low::fail(error);
  }
  return chunk;
}

int mixerVolume(std::int64_t volume) {
  return static_cast<int>(std::clamp<std::int64_t>(volume, INT_MIN, INT_MAX));
}

std::int64_t scaledVolume(std::int64_t volPercent, std::int64_t volContext) {
  const __int128 scaled = static_cast<__int128>(volPercent) * volContext / 100;
  constexpr __int128 lowest = std::numeric_limits<std::int64_t>::min();
  constexpr __int128 highest = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(scaled, lowest, highest));
}

void setChunkVolume(Mix_Chunk* chunk, std::int64_t volume) { Mix_VolumeChunk(chunk, mixerVolume(volume)); }

}  // namespace core::audio
