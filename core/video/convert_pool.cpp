#include "core/video/convert_pool.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "core/video/ffmpeg_text.hpp"

namespace core::video {

namespace {

struct SwsFreer {
  void operator()(SwsContext* ctx) const { sws_freeContext(ctx); }
};
using SwsPtr = std::unique_ptr<SwsContext, SwsFreer>;

// The matrix the ffmpeg tool's converter takes for a picture's colour space:
// its own where the converter knows one, else BT.601.
const int* matrixOf(AVColorSpace space) {
  if (space < 1 || space > 10 || space == AVCOL_SPC_YCGCO) return sws_getCoefficients(SWS_CS_ITU601);
  return sws_getCoefficients(space);
}

// One converter to BGRA that follows each picture's colour matrix and range.
class BgraConverter {
 public:
  BgraConverter(SwsPtr sws, int width, int height)
      : sws_(std::move(sws)), height_(height), packedStride_(width * 4), paddedStride_(paddedStride(width)) {
    if (paddedStride_ != packedStride_)
      scratch_.resize(static_cast<std::size_t>(paddedStride_) * static_cast<std::size_t>(height));
  }

  int operator()(const AVFrame& picture, std::uint8_t* dst) {
    matchColours(picture);
    if (scratch_.empty())
      return sws_scale(sws_.get(), picture.data, picture.linesize, 0, height_, &dst, &packedStride_);
    std::uint8_t* padded = scratch_.data();
    const int rows = sws_scale(sws_.get(), picture.data, picture.linesize, 0, height_, &padded, &paddedStride_);
    const auto packed = static_cast<std::size_t>(packedStride_);
    for (int y = 0; y < rows && y < height_; ++y)
      std::memcpy(dst + y * packed, padded + static_cast<std::size_t>(y) * paddedStride_, packed);
    return rows;
  }

 private:
  // The converter's fast paths write whole groups of 8 pixels and leave the
  // last group of a row out when the row stride has no room for it, so rows
  // of widths that are not a multiple of 8 would end in black pixels. Such
  // pictures are converted into rows padded as FFmpeg pads its own pictures,
  // then copied packed.
  static int paddedStride(int width) {
    constexpr int kAlign = 64;
    return (width * 4 + kAlign - 1) / kAlign * kAlign;
  }

  void matchColours(const AVFrame& picture) {
    if (matched_ && picture.colorspace == space_ && picture.color_range == range_) return;
    int* inverse = nullptr;
    int* table = nullptr;
    int fullIn = 0, fullOut = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(sws_.get(), &inverse, &fullIn, &table, &fullOut, &brightness, &contrast,
                                 &saturation) < 0)
      return;
    const int* matrix = matrixOf(picture.colorspace);
    // An unstated range keeps what the pixel format implies (full for the JPEG formats).
    if (picture.color_range != AVCOL_RANGE_UNSPECIFIED) fullIn = picture.color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(sws_.get(), matrix, fullIn, matrix, fullOut, brightness, contrast, saturation);
    space_ = picture.colorspace;
    range_ = picture.color_range;
    matched_ = true;
  }

  SwsPtr sws_;
  int height_;
  int packedStride_;
  int paddedStride_;
  std::vector<std::uint8_t> scratch_;  // padded rows, for widths whose packed rows are not aligned
  bool matched_ = false;
  AVColorSpace space_ = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range_ = AVCOL_RANGE_UNSPECIFIED;
};

}  // namespace

std::optional<ConvertPicture> MakeBgraConverter(int width, int height, int format) {
  const auto source = static_cast<AVPixelFormat>(format);
  // The converter asserts on formats it does not know rather than failing.
  if (!sws_isSupportedInput(source) || width <= 0 || height <= 0) return std::nullopt;
  SwsPtr sws(sws_getContext(width, height, source, width, height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr,
                            nullptr));
  if (!sws) return std::nullopt;
  return ConvertPicture(BgraConverter(std::move(sws), width, height));
}

void ConvertPool::FrameFreer::operator()(AVFrame* frame) const { av_frame_free(&frame); }

ConvertPool::ConvertPool(std::vector<ConvertPicture> converters, int height)
    : height_(height), converters_(std::move(converters)) {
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

ConvertPool::~ConvertPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (auto& worker : workers_) worker.join();
}

bool ConvertPool::allocated() const {
  return std::all_of(queue_.begin(), queue_.end(), [](const Job& job) { return job.picture != nullptr; });
}

low::Status ConvertPool::Submit(AVFrame* picture, std::uint8_t* dst) {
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

low::Status ConvertPool::Drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return (queued_ == 0 && busy_ == 0) || failure_; });
  if (failure_) return std::unexpected(*failure_);
  return {};
}

void ConvertPool::work(std::size_t index) {
  ConvertPicture& convert = converters_[index];
  FramePtr picture(av_frame_alloc());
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

    const int rows = convert(*picture, dst);
    av_frame_unref(picture.get());

    lock.lock();
    --busy_;
    // Fewer rows than the picture has would leave the rest of the frame black.
    if (rows != height_ && !failure_) {
      const std::string cause =
          rows < 0 ? avText(rows) : "converted " + std::to_string(rows) + " of " + std::to_string(height_) + " rows";
      failure_ = low::Error{"Error rescaling: " + cause};
    }
    changed_.notify_all();
  }
}

}  // namespace core::video
