#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "core/audio/sound.hpp"
#include "core/low/loaders.hpp"
#include "core/low/oneshot.hpp"
#include "core/low/slot_pair.hpp"

namespace core::audio {

// Two looping sounds: the front one is heard now, the back one is loaded in the
// background and started silently, then cross-faded to by volume changes and
// swapped in by flip. A loader, a flip or a volume change holds the busy flag
// while it works on the pair.
class SoundPair : private low::SlotPair<Sound> {
 public:
  using SlotPair::busy;
  using SlotPair::slot;
  using SlotPair::thisSlot;

  // Starts a background loader of the back slot: it halts and frees the old back
  // sound, decodes `spath`, starts it at volume 0 with `repeats` further
  // repetitions (-1: forever), releases the pair and sends true on `sem`, also
  // when loading failed or was stopped (the back slot then stays empty; the
  // error is dropped). A busy pair drops the request: no loader, no signal, and
  // false is returned. So does a loader that cannot start, which leaves the pair free.
  bool loadPlaySoundAsync(const std::string& spath, int repeats, low::Completion sem, low::Loaders& loaders);
  // Halts and frees the front sound and makes the back one the front. Skipped while busy.
  void flip();
  // Sets the front sound to volThis and the back one to volThat percent of
  // volContext (an empty slot is left alone). Skipped while busy.
  void setVolumes(std::int64_t volThis, std::int64_t volThat, std::int64_t volContext);
  // Halts and frees the sound in slot `i` (0 or 1; other values do nothing).
  void stopclean(std::int64_t i);
  // Empties slot 0, then slot 1, without looking at the busy flag: only when no loader runs.
  void stopcleanBoth();

 private:
  // The loader's work on the back slot; runs while the pair is taken.
  void loadBack(const std::string& spath, int repeats, std::stop_token cancel);
};

}  // namespace core::audio
