#include "core/audio/sound.hpp"

#include <algorithm>
#include <climits>
#include <limits>

#include <SDL.h>
#include <SDL_mixer.h>

namespace core::audio {

void ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

namespace {

// A file reader that reports the end of the data once `cancel` is set.
struct CancellableFile {
  SDL_RWops* file;
  const std::atomic<bool>* cancel;
};

CancellableFile& state(SDL_RWops* rw) { return *static_cast<CancellableFile*>(rw->hidden.unknown.data1); }

Sint64 cancellableSize(SDL_RWops* rw) { return SDL_RWsize(state(rw).file); }
Sint64 cancellableSeek(SDL_RWops* rw, Sint64 offset, int whence) { return SDL_RWseek(state(rw).file, offset, whence); }
size_t cancellableRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
  if (state(rw).cancel->load(std::memory_order_relaxed)) return 0;
  return SDL_RWread(state(rw).file, ptr, size, maxnum);
}
size_t cancellableWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int cancellableClose(SDL_RWops* rw) {
  const int closed = SDL_RWclose(state(rw).file);
  SDL_FreeRW(rw);
  return closed;
}

// Wraps the file of `reader`, which must outlive the wrapper; closing the wrapper
// closes the file. When no wrapper can be made, the file is returned unwrapped.
SDL_RWops* cancellable(CancellableFile& reader) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return reader.file;
  rw->size = cancellableSize;
  rw->seek = cancellableSeek;
  rw->read = cancellableRead;
  rw->write = cancellableWrite;
  rw->close = cancellableClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &reader;
  return rw;
}

}  // namespace

low::Result<ChunkPtr> decodeFile(const std::string& spath, const std::atomic<bool>* cancel) {
  // A stale error from an earlier call must not be taken for this one's.
  SDL_ClearError();
  SDL_RWops* src = SDL_RWFromFile(spath.c_str(), "rb");
  CancellableFile reader{src, cancel};
  if (src && cancel) src = cancellable(reader);
  ChunkPtr chunk(Mix_LoadWAV_RW(src, 1));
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
