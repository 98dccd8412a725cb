#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>

#include "core/low/error.hpp"
#include "core/video/pixel_block.hpp"

namespace core::video {

// A whole clip decoded into memory: `frameCount` pictures of the clip's own
// size, in decoding order, back to back in one block; each pixel is 4 bytes
// blue, green, red, alpha and rows follow each other with no gap.
struct Clip {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t frameCount = 0;
  // Passes through the whole clip per second, as ClipRate gives it.
  double rate = 0;
  PixelBlock pixels;

  std::size_t frameBytes() const { return static_cast<std::size_t>(width * height * 4); }
  // Frame i, for 0 <= i < frameCount.
  std::uint8_t* frame(std::int64_t i) const { return pixels.data() + static_cast<std::size_t>(i) * frameBytes(); }
};

// How the conversion into the block is spread.
struct DecodeOptions {
  // Threads converting decoded pictures to BGRA, each taking whole pictures.
  int convertThreads = 4;
  // Transparent huge pages for the frame block. Off: on the machines
  // measured, fresh huge pages made a whole-clip decode several times slower.
  bool hugePages = false;
  // Threads of the decoder itself; 0 lets it take as many as it finds useful.
  int decoderThreads = 0;
  // Bounds for clips of unknown origin; 0 sets none. A clip whose pictures
  // have more pixels fails; pictures after the first `maxFrames` are dropped.
  std::int64_t maxPicturePixels = 0;
  std::int64_t maxFrames = 0;
};

// Decodes every picture of the best video stream of the file at `fpath`.
// Only a regular file is opened (a named pipe or a device fails at once), and
// references to other protocols inside a clip are refused. Each picture is
// converted with its own colour matrix and range. A stop request on `cancel`
// interrupts a blocking read and ends the decode between two pictures.
// Errors: "Error creating context: " + cause ("'<fpath>' is not a regular
// file" for anything else); "No video stream found in '<fpath>'!"; "Cannot
// open decoder for '<fpath>': " + cause; "Pictures of '<fpath>' are too
// large: <w> x <h>" (beyond `maxPicturePixels`); "Cannot convert pixel format of
// '<fpath>'!"; "Error getting next packet: " + cause; "Fatal error during
// decoding: " + cause; "Error rescaling: " + cause (also for a conversion
// that gives fewer rows than the picture has); "Frame size or pixel format
// changed in '<fpath>'!"; "Cannot allocate frames of '<fpath>': " + cause
// (out of memory); "Cannot start converting '<fpath>': " + cause (no thread
// could start); "Decoding of '<fpath>' cancelled". Small allocations that
// fail throw std::bad_alloc.
low::Result<Clip> DecodeClip(const std::string& fpath, std::stop_token cancel, DecodeOptions options = {});

// A frame rate num/den; 0/0 when unknown.
struct FrameRate {
  int num = 0;
  int den = 0;
};

// The rate of Clip::rate: passes through the whole clip per second, the
// stream's frame rate `fps` (its average rate, or else its base rate) over the
// clip's frame count: the container's count where it states one (above 0),
// else the frames decoded. 0 when the frame rate is unknown or there are no frames.
double ClipRate(FrameRate fps, std::int64_t containerFrames, std::int64_t decodedFrames);

}  // namespace core::video
