#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "core/low/error.hpp"
#include "core/low/threads.hpp"
#include "core/video/animage.hpp"
#include "core/video/animage_pair.hpp"

namespace core::video {

// Frees `cinema` on `disposer`'s thread: the last reference to a cinema
// unmaps a frame block of up to gigabytes, which must not stall the main loop.
// Without a disposer (a part made without Init) it is freed here.
void Dispose(low::TaskThread* disposer, std::shared_ptr<Animage> cinema);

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
                             std::stop_token cancel, low::TaskThread* disposer);

}  // namespace core::video
