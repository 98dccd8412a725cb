#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "core/low/error.hpp"

struct Mix_Chunk;
struct SDL_RWops;

namespace core::audio {

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const;
};
// A mixer sample decoded whole into memory; freeing it also stops every channel playing it.
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// Channel bookkeeping values besides the channel numbers themselves.
inline constexpr int kNotStarted = -2;  // never started since loading, or stopped
inline constexpr int kNoChannel = -1;   // the last start found no free channel
inline constexpr int kSpeechChannel = 0;

// A loaded sound and the mixing channel it was last started on.
struct Sound {
  ChunkPtr chunk;
  int channel = kNotStarted;
};

// Decodes the file `spath` whole into a sample; a stop requested on `cancel`
// breaks the decode off within a read or two. Errors: the mixer's own text;
// "'<spath>' is not a regular file"; "Decoding of '<spath>' cancelled" once a
// stop is requested, whatever the mixer made of the stream cut short. A null
// sample without an error is passed on for the caller to name.
low::Result<ChunkPtr> decodeFile(const std::string& spath, std::stop_token cancel = {});

// Decodes the sound that `file` holds, as decodeFile does with the stream it
// opens; `file` stays the caller's.
low::Result<ChunkPtr> decodeStream(SDL_RWops* file, const std::string& spath, std::stop_token cancel);

// A volume for the mixer's int: values beyond its range saturate, so that a huge
// setting plays at full volume and a hugely negative one is still ignored.
int mixerVolume(std::int64_t volume);

// volPercent x volContext / 100, truncated toward zero, computed without overflow.
std::int64_t scaledVolume(std::int64_t volPercent, std::int64_t volContext);

// Sets the sample's volume; the mixer limits values above 128 and ignores negative ones.
void setChunkVolume(Mix_Chunk* chunk, std::int64_t volume);

}  // namespace core::audio
