#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/low/error.hpp"
#include "core/low/oneshot.hpp"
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

// The running cinema loaders, each on a thread of its own that this tracker
// owns. Main thread only.
class CinemaLoaders {
 public:
  ~CinemaLoaders() { CancelAll(); }

  // Runs body(stop token) on a new thread. False when no thread could start.
  bool Start(std::function<void(std::stop_token)> body);
  // Asks every loader to stop and waits until all have ended.
  void CancelAll();
  // Loaders not joined yet.
  std::size_t count() const { return loaders_.size(); }

 private:
  struct Loader {
    std::shared_ptr<std::atomic<bool>> finished;  // set by the loader as its last step
    std::jthread thread;
  };
  // Joins the loaders that have finished.
  void reap();

  std::vector<Loader> loaders_;
};

// Decodes the clip at `fpath` into `cinema` (reset first): one frame per
// picture, all viewing one block freed with the last of them; `rate` as the
// clip's. Errors: those of DecodeClip, and "Cannot allocate frames of '" +
// fpath + "'" when the frame list does not fit in memory.
low::Status loadFromVideo(Animage& cinema, const std::string& fpath, std::stop_token cancel);

// The body of a started cinema load; the caller has taken `pair`'s busy flag.
// Fills the back slot with the decoded clip running from engine time 0 with
// `repeats`, then marks it ready; on failure the back slot is left empty.
// Then clears the busy flag and sends true on `sem`, in every case. Cinemas
// leaving the slot go to `disposer`.
void loadRunAnimageFromVideo(AnimagePair& pair, const std::string& apath, std::int64_t repeats, low::Completion sem,
                             std::stop_token cancel, Disposer& disposer);

}  // namespace core::video
