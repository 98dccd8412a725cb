#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/low/error.hpp"

struct AVFrame;

namespace core::video {

// Converts one decoded picture into `dst`, rows of 4-byte pixels packed with
// no gap; gives the number of rows written, or an FFmpeg error code below 0.
using ConvertPicture = std::move_only_function<int(const AVFrame& picture, std::uint8_t* dst)>;

// A converter of width x height pictures in FFmpeg pixel format `format` to
// blue, green, red, alpha, with SWS_BICUBIC. Before each picture it takes the
// picture's own colour matrix and, where stated, its range, as the ffmpeg
// tool's converter does; an untagged picture converts with the BT.601 matrix
// and the range its pixel format implies. Nothing when the format cannot be
// converted.
std::optional<ConvertPicture> MakeBgraConverter(int width, int height, int format);

// Converts decoded pictures into their places in a frame block on a few
// threads. Each thread converts whole pictures with a converter of its own,
// so the bytes do not depend on the number of threads, and conversion
// overlaps with decoding.
class ConvertPool {
 public:
  static constexpr std::size_t kQueued = 8;

  // One thread per converter, as many as can start; pictures are `height` rows.
  ConvertPool(std::vector<ConvertPicture> converters, int height);
  // Stops the threads once they are idle and joins them.
  ~ConvertPool();
  ConvertPool(const ConvertPool&) = delete;
  ConvertPool& operator=(const ConvertPool&) = delete;

  // False when the queue's pictures could not be allocated.
  bool allocated() const;
  // False when not one converting thread could start.
  bool started() const { return !workers_.empty(); }

  // Hands `picture`'s reference over to be converted into `dst`; waits while
  // the queue is full. Errors: the first conversion failure.
  low::Status Submit(AVFrame* picture, std::uint8_t* dst);
  // Waits until every submitted picture is converted. Errors: the first
  // conversion failure, "Error rescaling: " + the library's text, or + the
  // rows written when a conversion gave fewer rows than the picture has.
  low::Status Drain();

 private:
  struct FrameFreer {
    void operator()(AVFrame* frame) const;
  };
  using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
  struct Job {
    FramePtr picture;
    std::uint8_t* dst = nullptr;
  };

  void work(std::size_t index);

  const int height_;
  std::vector<ConvertPicture> converters_;  // one per worker, used by that worker alone
  std::mutex mutex_;                        // guards queue_, head_, queued_, busy_, closing_, failure_
  std::condition_variable changed_;
  std::array<Job, kQueued> queue_;
  std::size_t head_ = 0;
  std::size_t queued_ = 0;
  std::size_t busy_ = 0;
  bool closing_ = false;
  std::optional<low::Error> failure_;
  std::vector<std::thread> workers_;
};

}  // namespace core::video
