#include "core/video/clip_decoder.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace core::video {

namespace {

struct FormatCloser {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
struct CodecFreer {
  void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsFreer {
  void operator()(SwsContext* ctx) const { sws_freeContext(ctx); }
};
struct DictFreer {
  void operator()(AVDictionary* dict) const { av_dict_free(&dict); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFreer>;
using DictPtr = std::unique_ptr<AVDictionary, DictFreer>;

std::string avText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0) return "Unknown error " + std::to_string(code);
  return text;
}

std::unexpected<low::Error> avFail(int code, std::string_view prefix) {
  return low::fail(low::Error{avText(code)}, prefix);
}

// Read by FFmpeg from inside blocking reads: a stop request ends them.
int interruptRequested(void* opaque) {
  return static_cast<const std::stop_token*>(opaque)->stop_requested() ? 1 : 0;
}

// Frames to reserve room for before decoding: the container's count when it
// states one, otherwise what its duration and average rate suggest. The block
// grows when the clip holds more.
std::int64_t expectedFrames(const AVFormatContext* format, const AVStream* stream) {
  constexpr std::int64_t kSpare = 2;
  constexpr std::int64_t kUnknown = 64;
  if (stream->nb_frames > 0) return stream->nb_frames + kSpare;
  const AVRational fps = stream->avg_frame_rate;
  if (fps.num <= 0 || fps.den <= 0) return kUnknown;
  double seconds = 0;
  if (stream->duration > 0)
    seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  else if (format->duration > 0)
    seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  const double frames = std::ceil(seconds * av_q2d(fps));
  if (!(frames >= 1) || frames > 1e7) return kUnknown;
  return static_cast<std::int64_t>(frames) + kSpare;
}

// Converts decoded pictures into their places in the block on a few threads.
// Each thread converts whole pictures with a converter of its own, so the
// bytes do not depend on the number of threads, and conversion overlaps with
// decoding.
class ConvertPool {
 public:
  static constexpr std::size_t kQueued = 8;

  ConvertPool(std::vector<SwsPtr> converters, int width, int height)
      : width_(width), height_(height), converters_(std::move(converters)) {
    for (auto& slot : queue_) slot.picture.reset(av_frame_alloc());
    workers_.reserve(converters_.size());
    for (std::size_t i = 0; i < converters_.size(); ++i) {
      // Fewer threads only slow the decode down; the ones started must still
      // be joined, so a failed start must not leave the constructor.
      try {
        workers_.emplace_back([this, i] { work(i); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~ConvertPool() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_) worker.join();
  }
  ConvertPool(const ConvertPool&) = delete;
  ConvertPool& operator=(const ConvertPool&) = delete;

  bool allocated() const {
    return std::all_of(queue_.begin(), queue_.end(), [](const Job& job) { return job.picture != nullptr; });
  }
  // False when not one converting thread could start.
  bool started() const { return !workers_.empty(); }

  // Hands `picture`'s reference over to be converted into `dst`; waits while
  // the queue is full. Errors: the first conversion failure.
  low::Status Submit(AVFrame* picture, std::uint8_t* dst) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queued_ < kQueued || failure_; });
    if (failure_) return std::unexpected(*failure_);
    Job& job = queue_[(head_ + queued_) % kQueued];
    av_frame_move_ref(job.picture.get(), picture);
    job.dst = dst;
    ++queued_;
    lock.unlock();
    changed_.notify_all();
    return {};
  }

  // Waits until every submitted picture is converted. Errors: the first
  // conversion failure.
  low::Status Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return (queued_ == 0 && busy_ == 0) || failure_; });
    if (failure_) return std::unexpected(*failure_);
    return {};
  }

 private:
  struct Job {
    FramePtr picture;
    std::uint8_t* dst = nullptr;
  };

  void work(std::size_t index) {
    SwsContext* converter = converters_[index].get();
    FramePtr picture(av_frame_alloc());
    const int stride = width_ * 4;
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return queued_ > 0 || closing_; });
      if (closing_) return;
      Job& job = queue_[head_];
      head_ = (head_ + 1) % kQueued;
      --queued_;
      ++busy_;
      av_frame_move_ref(picture.get(), job.picture.get());
      std::uint8_t* dst = job.dst;
      lock.unlock();
      changed_.notify_all();

      const int rows = sws_scale(converter, picture->data, picture->linesize, 0, height_, &dst, &stride);
      av_frame_unref(picture.get());

      lock.lock();
      --busy_;
      if (rows < 0 && !failure_) failure_ = low::Error{avText(rows)}.prefixed("Error rescaling: ");
      changed_.notify_all();
    }
  }

  const int width_;
  const int height_;
  std::vector<SwsPtr> converters_;  // one per worker, used by that worker alone
  std::mutex mutex_;                // guards queue_, head_, queued_, busy_, closing_, failure_
  std::condition_variable changed_;
  std::array<Job, kQueued> queue_;
  std::size_t head_ = 0;
  std::size_t queued_ = 0;
  std::size_t busy_ = 0;
  bool closing_ = false;
  std::optional<low::Error> failure_;
  std::vector<std::thread> workers_;
};

}  // namespace

double ClipRate(int num, int den, std::int64_t containerFrames) {
  if (den == 0) return 0;
  const std::int64_t n = containerFrames == 0 ? 1 : containerFrames;
  if (n <= 0) return 0;
  return static_cast<double>(num) / den / static_cast<double>(n);
}

low::Result<Clip> DecodeClip(const std::string& fpath, std::stop_token cancel, DecodeOptions options) {
  const auto cancelled = [&] { return low::fail("Decoding of '" + fpath + "' cancelled"); };

  // Open: plain files only, and a stop request breaks off blocking reads.
  FormatPtr format;
  {
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return avFail(AVERROR(ENOMEM), "Error creating context: ");
    raw->interrupt_callback.callback = interruptRequested;
    raw->interrupt_callback.opaque = &cancel;
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    DictPtr openOptions(rawOptions);
    AVDictionary* passed = openOptions.release();
    const int ret = avformat_open_input(&raw, fpath.c_str(), nullptr, &passed);
    openOptions.reset(passed);
    // On failure avformat_open_input has freed the context already.
    if (ret < 0 && cancel.stop_requested()) return cancelled();
    if (ret < 0) return avFail(ret, "Error creating context: ");
    format.reset(raw);
  }
  if (const int ret = avformat_find_stream_info(format.get(), nullptr); ret < 0) {
    if (cancel.stop_requested()) return cancelled();
    return avFail(ret, "Error creating context: ");
  }
  // An interrupted probe returns without error but leaves the stream unknown.
  if (cancel.stop_requested()) return cancelled();

  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return low::fail("No video stream found in '" + fpath + "'!");
  const AVStream* stream = format->streams[index];

  const std::string decoderPrefix = "Cannot open decoder for '" + fpath + "': ";
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return avFail(AVERROR_DECODER_NOT_FOUND, decoderPrefix);
  CodecPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder) return avFail(AVERROR(ENOMEM), decoderPrefix);
  if (const int ret = avcodec_parameters_to_context(decoder.get(), stream->codecpar); ret < 0)
    return avFail(ret, decoderPrefix);
  // The decoder's own threads: as many as it finds useful.
  decoder->thread_count = 0;
  decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (const int ret = avcodec_open2(decoder.get(), codec, nullptr); ret < 0) return avFail(ret, decoderPrefix);

  Clip clip;
  clip.width = decoder->width;
  clip.height = decoder->height;
  clip.rate = ClipRate(stream->avg_frame_rate.num, stream->avg_frame_rate.den, stream->nb_frames);
  const AVPixelFormat sourceFormat = decoder->pix_fmt;

  // The converter asserts on formats it does not know rather than failing.
  if (!sws_isSupportedInput(sourceFormat) || decoder->width <= 0 || decoder->height <= 0)
    return low::fail("Cannot convert pixel format of '" + fpath + "'!");
  const int threads = std::max(1, options.convertThreads);
  std::vector<SwsPtr> converters;
  for (int i = 0; i < threads; ++i) {
    converters.emplace_back(sws_getContext(decoder->width, decoder->height, sourceFormat, decoder->width,
                                           decoder->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!converters.back()) return low::fail("Cannot convert pixel format of '" + fpath + "'!");
  }

  const std::string allocPrefix = "Cannot allocate frames of '" + fpath + "': ";
  const std::size_t frameBytes = clip.frameBytes();
  const auto reserve = [&](std::int64_t frames) -> low::Status {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(static_cast<std::size_t>(frames), frameBytes, &bytes))
      return low::fail(low::Error{std::strerror(ENOMEM)}, allocPrefix);
    if (auto grown = clip.pixels.Resize(bytes); !grown) return low::fail(std::move(grown.error()), allocPrefix);
    return {};
  };
  clip.pixels = PixelBlock::Allocate(0, options.hugePages).value();
  std::int64_t capacity = expectedFrames(format.get(), stream);
  if (auto reserved = reserve(capacity); !reserved) return std::unexpected(std::move(reserved.error()));

  // The pool is declared after the clip, so its workers stop before the block goes.
  ConvertPool pool(std::move(converters), decoder->width, decoder->height);
  PacketPtr packet(av_packet_alloc());
  FramePtr picture(av_frame_alloc());
  if (!packet || !picture || !pool.allocated()) return avFail(AVERROR(ENOMEM), allocPrefix);
  if (!pool.started()) return avFail(AVERROR(EAGAIN), "Cannot start converting '" + fpath + "': ");

  bool draining = false;
  while (!draining) {
    if (cancel.stop_requested()) return cancelled();
    int ret = av_read_frame(format.get(), packet.get());
    if (ret == AVERROR_EOF) {
      draining = true;
    } else if (ret < 0) {
      if (cancel.stop_requested()) return cancelled();
      return avFail(ret, "Error getting next packet: ");
    } else if (packet->stream_index != index) {
      av_packet_unref(packet.get());
      continue;
    }
    ret = avcodec_send_packet(decoder.get(), draining ? nullptr : packet.get());
    av_packet_unref(packet.get());
    if (ret < 0 && ret != AVERROR_EOF) return avFail(ret, "Fatal error during decoding: ");

    while (true) {
      ret = avcodec_receive_frame(decoder.get(), picture.get());
      if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
      if (ret < 0) return avFail(ret, "Fatal error during decoding: ");
      // A picture of another size or layout would not fit its place in the block.
      if (picture->width != clip.width || picture->height != clip.height || picture->format != sourceFormat)
        return low::fail("Frame size or pixel format changed in '" + fpath + "'!");
      if (clip.frameCount == capacity) {
        // Growing may move the block: no conversion may be writing into it then.
        if (auto drained = pool.Drain(); !drained) return std::unexpected(std::move(drained.error()));
        capacity *= 2;
        if (auto reserved = reserve(capacity); !reserved) return std::unexpected(std::move(reserved.error()));
      }
      if (auto submitted = pool.Submit(picture.get(), clip.frame(clip.frameCount)); !submitted)
        return std::unexpected(std::move(submitted.error()));
      ++clip.frameCount;
      if (cancel.stop_requested()) return cancelled();
    }
  }
  if (auto drained = pool.Drain(); !drained) return std::unexpected(std::move(drained.error()));
  return clip;
}

}  // namespace core::video
