#pragma once

#include <cstdint>
#include <string>

#include "core/low/oneshot.hpp"
#include "play/verse/verse_master.hpp"

namespace play::verse {

// Moves the visit to the place named by Local::Place once a transit was
// requested: has the engine load its cinema, ambient and music in the
// background, waits for them without ever blocking the loop, fades over
// 2000 ms (a primary press or a quick transit ends it at once), swaps the
// engine's slots and returns to PlayModeLook. Idle in every other mode. Loads
// still under way when the visit ends are left to the engine's cleanup.
class TransitMaster : public VerseMaster {
 public:
  // One pass of the running transit; the stages fall through within a pass.
  // Errors: "Cannot do transit: place '<id>' doesn't exist".
  core::low::Status Do() override;

 private:
  core::low::Status requestLoads(const Local& local);
  void takeOneSignal();
  void fade(Local& local);

  std::int64_t runStart = 0;  // engine time at which the fade began
  // One new channel each per transit; a load signals once, also when it failed.
  core::low::CompletionWait semCinema;
  core::low::CompletionWait semAmbient;
  core::low::CompletionWait semMusic;
  bool cinemaLoaded = false;
  bool ambientLoaded = false;
  bool musicLoaded = false;
};

}  // namespace play::verse
