// The fuzzer's bytes as a clip file, decoded whole: the decode either fails
// with an error or gives frames of one size that lie inside their block,
// within the bounds set here, at a finite rate of zero or more.
//
// Small bounds and one thread of each kind keep a run fast and repeatable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

#include "core/video/clip_decoder.hpp"
#include "fuzz_folder.hpp"

namespace {

namespace video = core::video;

constexpr std::int64_t kMaxPixels = 128 * 128;
constexpr std::int64_t kMaxFrames = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::workInFreshFolder();
  // The libraries' complaints about broken input would drown the fuzzer's own lines.
  av_log_set_level(AV_LOG_QUIET);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::writeBytes("clip", std::string_view(reinterpret_cast<const char*>(data), size));
  video::DecodeOptions options;
  options.convertThreads = 1;
  options.decoderThreads = 1;
  options.maxPicturePixels = kMaxPixels;
  options.maxFrames = kMaxFrames;
  auto decoded = video::DecodeClip("clip", std::stop_token{}, options);
  if (!decoded) {
    if (decoded.error().text.empty()) fuzzing::broken("an error without a text");
    return 0;
  }
  const video::Clip& clip = *decoded;
  if (clip.frameCount < 0 || clip.frameCount > kMaxFrames) fuzzing::broken("more frames than the bound");
  if (clip.width < 0 || clip.height < 0 || clip.width * clip.height > kMaxPixels)
    fuzzing::broken("a picture beyond the bound");
  if (!std::isfinite(clip.rate) || clip.rate < 0) fuzzing::broken("a rate that is no number of passes");
  if (clip.pixels.size() < clip.frameBytes() * static_cast<std::size_t>(clip.frameCount))
    fuzzing::broken("frames beyond their block");
  // Every byte of every frame is read, so that a frame outside its block faults.
  std::uint8_t sum = 0;
  for (std::int64_t i = 0; i < clip.frameCount; ++i)
    for (std::size_t at = 0; at < clip.frameBytes(); ++at) sum ^= clip.frame(i)[at];
  volatile std::uint8_t sink = sum;
  (void)sink;
  return 0;
}
