#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/low/error.hpp"
#include "core/video/animage.hpp"
#include "core/video/animage_pair.hpp"

namespace core::video {

// Drops references on a thread of its own: the last reference to a cinema
// unmaps a frame block of up to gigabytes, which must not stall the main loop.
class Disposer {
 public:
  Disposer();
  // Frees what is still queued, then joins the thread.
  ~Disposer();
  Disposer(const Disposer&) = delete;
  Disposer& operator=(const Disposer&) = delete;

  // Queues `item` to be dropped on the disposer's thread; nothing for an empty one.
  void Dispose(std::shared_ptr<void> item);
  // Returns once everything queued so far has been dropped.
  void Flush();

 private:
  void work();

  std::mutex mutex_;  // guards pending_, busy_, stopping_
  std::condition_variable changed_;
  std::vector<std::shared_ptr<void>> pending_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// Decodes the clip at `fpath` into `cinema` (reset first): one frame per
// picture, all viewing one block freed with the last of them; `rate` as the
// clip's. Errors: those of DecodeClip, and "Cannot allocate frames of '" +
// fpath + "'" when the frame list does not fit in memory.
low::Status loadFromVideo(Animage& cinema, const std::string& fpath, std::stop_token cancel);

// The work of a started cinema load, run while the loader holds `pair`'s busy
// flag (the tracker clears it and signals afterwards). Fills the back slot with
// the decoded clip running from engine time 0 with `repeats`, then marks it
// ready; on any failure, running out of memory included, the back slot is left
// empty. Cinemas leaving the slot go to `disposer`.
void loadRunAnimageFromVideo(AnimagePair& pair, const std::string& apath, std::int64_t repeats,
                             std::stop_token cancel, Disposer& disposer);

}  // namespace core::video
