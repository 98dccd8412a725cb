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
  // Passes through the whole clip per second: the stream's average frame rate
  // over its frame count as the container states it (a count of 0 counts as 1);
  // 0 when the average frame rate is unknown.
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
};

// Decodes every picture of the best video stream of the file at `fpath`.
// Only plain files are opened: references to other protocols inside a clip are
// refused. A stop request on `cancel` interrupts a blocking read and ends the
// decode between two pictures. Errors: "Error creating context: " + cause;
// "No video stream found in '<fpath>'!"; "Cannot open decoder for '<fpath>': "
// + cause; "Cannot convert pixel format of '<fpath>'!"; "Error getting next
// packet: " + cause; "Fatal error during decoding: " + cause; "Error
// rescaling: " + cause; "Frame size or pixel format changed in '<fpath>'!";
// "Cannot allocate frames of '<fpath>': " + cause (out of memory);
// "Cannot start converting '<fpath>': " + cause (no thread could start);
// "Decoding of '<fpath>' cancelled". Small allocations that fail throw
// std::bad_alloc.
low::Result<Clip> DecodeClip(const std::string& fpath, std::stop_token cancel, DecodeOptions options = {});

// The rate rule of Clip::rate, for an average frame rate num/den and a
// container frame count.
double ClipRate(int num, int den, std::int64_t containerFrames);

}  // namespace core::video
