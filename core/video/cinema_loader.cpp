#include "core/video/cinema_loader.hpp"

#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "core/video/clip_decoder.hpp"

namespace core::video {

void Dispose(low::TaskThread* disposer, std::shared_ptr<Animage> cinema) {
  if (!cinema || !disposer) return;
  disposer->Post([cinema = std::move(cinema)] {});
}

low::Status loadFromVideo(Animage& cinema, const std::string& fpath, std::stop_token cancel) {
  cinema.reset();
  auto clip = DecodeClip(fpath, std::move(cancel));
  if (!clip) return std::unexpected(std::move(clip.error()));
  try {
    auto block = std::make_shared<PixelBlock>(std::move(clip->pixels));
    cinema.frames.reserve(static_cast<std::size_t>(clip->frameCount));
    for (std::int64_t i = 0; i < clip->frameCount; ++i)
      cinema.frames.push_back(ViewFrame(clip->width, clip->height, block->data() + i * clip->frameBytes(), block));
  } catch (const std::bad_alloc&) {
    cinema.frames.clear();
    return low::fail("Cannot allocate frames of '" + fpath + "'");
  }
  cinema.rate = clip->rate;
  return {};
}

namespace {

// Fills the back slot with the decoded clip, running, then marks it ready; on
// a decoding error the slot ends empty. Throws when memory runs out.
void fillBack(AnimagePair& pair, int back, const std::string& apath, std::int64_t repeats, std::stop_token cancel,
              low::TaskThread* disposer) {
  auto cinema = std::make_shared<Animage>();
  Dispose(disposer, pair.put(back, cinema));
  if (loadFromVideo(*cinema, apath, std::move(cancel))) {
    cinema->Run(cinema->rate, 0, repeats);
    // Published last: whoever sees it ready sees the frames and running state.
    cinema->ready.store(true, std::memory_order_release);
    return;
  }
  // The error is dropped: a failed cinema shows nothing.
  Dispose(disposer, pair.clean(back));
}

}  // namespace

void loadRunAnimageFromVideo(AnimagePair& pair, const std::string& apath, std::int64_t repeats,
                             std::stop_token cancel, low::TaskThread* disposer) {
  // The front index cannot change while this loader holds the busy flag.
  const int back = 1 - pair.thisSlot();
  try {
    fillBack(pair, back, apath, repeats, std::move(cancel), disposer);
  } catch (const std::exception&) {
    // Running out of memory fails the load like a decoding error.
    pair.clean(back);
  }
}

}  // namespace core::video
