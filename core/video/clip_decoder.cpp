#include "core/video/clip_decoder.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include "core/video/convert_pool.hpp"
#include "core/video/ffmpeg_text.hpp"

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
struct DictFreer {
  void operator()(AVDictionary* dict) const { av_dict_free(&dict); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using DictPtr = std::unique_ptr<AVDictionary, DictFreer>;

std::unexpected<low::Error> avFail(int code, std::string_view prefix) {
  return low::fail(low::Error{avText(code)}, prefix);
}

// Read by FFmpeg from inside blocking reads: a stop request ends them.
int interruptRequested(void* opaque) {
  return static_cast<const std::stop_token*>(opaque)->stop_requested() ? 1 : 0;
}

// A clip file opened by the player itself and read by FFmpeg through it, so
// that the file checked to be regular is the one read: a named pipe or a
// device would block the open or the reads with no way to stop them.
class ClipFile {
 public:
  ClipFile() = default;
  ~ClipFile() {
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  ClipFile(const ClipFile&) = delete;
  ClipFile& operator=(const ClipFile&) = delete;

  // Opens `fpath` for reading. Errors: the system's text; "'<fpath>' is not a
  // regular file"; out of memory.
  low::Status Open(const std::string& fpath) {
    // Non-blocking, so that opening a pipe does not wait for a writer.
    fd_ = ::open(fpath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return low::fail(avText(AVERROR(errno)));
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return low::fail(avText(AVERROR(errno)));
    if (!S_ISREG(info.st_mode)) return low::fail("'" + fpath + "' is not a regular file");
    constexpr int kBufferBytes = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer) io_ = avio_alloc_context(buffer, kBufferBytes, 0, this, read, nullptr, seek);
    if (!io_) {
      av_free(buffer);
      return low::fail(avText(AVERROR(ENOMEM)));
    }
    return {};
  }
  AVIOContext* io() const { return io_; }

 private:
  static int read(void* opaque, std::uint8_t* buffer, int size) {
    const int fd = static_cast<ClipFile*>(opaque)->fd_;
    while (true) {
      const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(size));
      if (got > 0) return static_cast<int>(got);
      if (got == 0) return AVERROR_EOF;
      if (errno != EINTR) return AVERROR(errno);
    }
  }
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    const int fd = static_cast<ClipFile*>(opaque)->fd_;
    if (whence & AVSEEK_SIZE) {
      struct stat info {};
      return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
  }

  int fd_ = -1;
  AVIOContext* io_ = nullptr;
};

// The stream's frame rate: its average rate, or else its base rate; 0/0 when
// neither is known.
FrameRate frameRateOf(const AVStream* stream) {
  const auto known = [](AVRational rate) { return rate.num > 0 && rate.den > 0; };
  if (known(stream->avg_frame_rate)) return {stream->avg_frame_rate.num, stream->avg_frame_rate.den};
  if (known(stream->r_frame_rate)) return {stream->r_frame_rate.num, stream->r_frame_rate.den};
  return {0, 0};
}

// Frames to reserve room for before decoding: the container's count when it
// states one, otherwise what its duration and frame rate suggest. Either may
// be wrong, so the first block is bounded; it grows when the clip holds more.
std::int64_t expectedFrames(const AVFormatContext* format, const AVStream* stream, std::size_t frameBytes) {
  constexpr std::int64_t kSpare = 2;
  constexpr std::int64_t kUnknown = 64;
  constexpr std::size_t kFirstBlockBytes = std::size_t{1} << 30;
  const std::int64_t bound = std::max<std::int64_t>(1, static_cast<std::int64_t>(kFirstBlockBytes / frameBytes));
  const auto bounded = [&](std::int64_t frames) { return std::min(frames + kSpare, bound); };
  if (stream->nb_frames > 0) return bounded(std::min<std::int64_t>(stream->nb_frames, bound));
  const FrameRate fps = frameRateOf(stream);
  if (fps.num <= 0) return bounded(kUnknown);
  double seconds = 0;
  if (stream->duration > 0)
    seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  else if (format->duration > 0)
    seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  const double frames = std::ceil(seconds * fps.num / fps.den);
  if (!(frames >= 1)) return bounded(kUnknown);
  return bounded(frames > static_cast<double>(bound) ? bound : static_cast<std::int64_t>(frames));
}

}  // namespace

double ClipRate(FrameRate fps, std::int64_t containerFrames, std::int64_t decodedFrames) {
  if (fps.num <= 0 || fps.den <= 0) return 0;
  const std::int64_t n = containerFrames > 0 ? containerFrames : decodedFrames;
  if (n <= 0) return 0;
  return static_cast<double>(fps.num) / fps.den / static_cast<double>(n);
}

low::Result<Clip> DecodeClip(const std::string& fpath, std::stop_token cancel, DecodeOptions options) {
  const auto cancelled = [&] { return low::fail("Decoding of '" + fpath + "' cancelled"); };

  // Open: one regular file, a stop request breaks off blocking reads, and
  // whatever the clip refers to may only be another plain file.
  ClipFile file;
  if (auto opened = file.Open(fpath); !opened) return low::fail(std::move(opened.error()), "Error creating context: ");
  FormatPtr format;
  {
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return avFail(AVERROR(ENOMEM), "Error creating context: ");
    raw->pb = file.io();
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
  if (options.maxPicturePixels > 0) {
    if (std::int64_t{decoder->width} * decoder->height > options.maxPicturePixels)
      return low::fail("Pictures of '" + fpath + "' are too large: " + std::to_string(decoder->width) + " x " +
                       std::to_string(decoder->height));
    // The stream may still lie about its size: the decoder refuses larger pictures itself.
    decoder->max_pixels = options.maxPicturePixels;
  }
  decoder->thread_count = std::max(0, options.decoderThreads);
  decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (const int ret = avcodec_open2(decoder.get(), codec, nullptr); ret < 0) return avFail(ret, decoderPrefix);

  Clip clip;
  clip.width = decoder->width;
  clip.height = decoder->height;
  const AVPixelFormat sourceFormat = decoder->pix_fmt;

  const int threads = std::max(1, options.convertThreads);
  std::vector<ConvertPicture> converters;
  for (int i = 0; i < threads; ++i) {
    auto converter = MakeBgraConverter(decoder->width, decoder->height, sourceFormat);
    if (!converter) return low::fail("Cannot convert pixel format of '" + fpath + "'!");
    converters.push_back(std::move(*converter));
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
  std::int64_t capacity = expectedFrames(format.get(), stream, frameBytes);
  if (options.maxFrames > 0) capacity = std::min(capacity, options.maxFrames);
  const auto full = [&] { return options.maxFrames > 0 && clip.frameCount >= options.maxFrames; };
  if (auto reserved = reserve(capacity); !reserved) return std::unexpected(std::move(reserved.error()));

  // The pool is declared after the clip, so its workers stop before the block goes.
  ConvertPool pool(std::move(converters), decoder->height);
  PacketPtr packet(av_packet_alloc());
  FramePtr picture(av_frame_alloc());
  if (!packet || !picture || !pool.allocated()) return avFail(AVERROR(ENOMEM), allocPrefix);
  if (!pool.started()) return avFail(AVERROR(EAGAIN), "Cannot start converting '" + fpath + "': ");

  bool draining = false;
  while (!draining && !full()) {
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

    while (!full()) {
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
  clip.rate = ClipRate(frameRateOf(stream), stream->nb_frames, clip.frameCount);
  return clip;
}

}  // namespace core::video
