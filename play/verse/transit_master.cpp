/*
 * Runs a transit as three stages across passes. Start asks the engine for three background loads,
 * each paired with its own one-shot channel; loading polls those channels; fading crossfades
 * ambient and music volumes, then flips every slot pair and returns to look mode. Each stage sets
 * the next in Local, so a transit spans several passes.
 */
#include "play/verse/transit_master.hpp"

#include <utility>

#include "core/input/keys.hpp"
#include "core/low/text.hpp"
#include "play/verse/content.hpp"
#include "play/verse/local.hpp"

namespace play::verse {

namespace low = core::low;

namespace {

constexpr const char* kVerses = "verses/";
constexpr const char* kCinemas = "cinemas";
constexpr const char* kAmbients = "ambients";
constexpr const char* kMusics = "musics";
constexpr std::int64_t kFadeMs = 2000;
constexpr std::int64_t kFull = 100;

// An engine request for a background load into the back slot of a pair.
using LoadRequest = bool (core::Context::*)(const std::string&, low::Completion);

// Asks for one load of a transit. A name that would leave its folder is never
// opened, and a request the engine did not start never signals: both count as
// a failed load, signalled here at once, so the transit cannot hang.
void requestLoad(core::Context& ctx, LoadRequest load, const std::string& folder, const std::string& name,
                 const low::Completion& sem) {
  // The engine is asked only when the name passes the folder check; a request it started later
  // signals on its own.
  if (isInsideFolder(name) && (ctx.*load)(folder + "/" + name, sem)) return;
  sem.Send(true);
}

}  // namespace

low::Status TransitMaster::Do() {
  Local& local = this->local();
  if (local.Mode != PlayModeTransit) return {};
  if (local.TransitStage == kTransitStart) {
    if (auto requested = requestLoads(local); !requested) return requested;
    local.TransitStage = kTransitLoading;
  }
  if (local.TransitStage == kTransitLoading) {
    // At most one channel is taken per pass, so even instant loads need three passes before the
    // fade begins.
    takeOneSignal();
    if (!(cinemaLoaded && ambientLoaded && musicLoaded)) return {};
    local.TransitStage = kTransitFading;
    // The fade's clock starts once all three are loaded, not when they were requested.
    runStart = ctx->GetTime();
  }
  if (local.TransitStage == kTransitFading) fade(local);
  return {};
}

low::Status TransitMaster::requestLoads(const Local& local) {
  auto [cinemaSent, cinemaWait] = low::MakeOneShot<bool>();
  auto [ambientSent, ambientWait] = low::MakeOneShot<bool>();
  auto [musicSent, musicWait] = low::MakeOneShot<bool>();
  semCinema = std::move(cinemaWait);
  semAmbient = std::move(ambientWait);
  semMusic = std::move(musicWait);
  // Fresh channels and cleared flags replace those of any earlier transit before the place is
  // looked up, so this transit waits only on its own three loads.
  cinemaLoaded = ambientLoaded = musicLoaded = false;

  const Verse& verse = *local.Verse;
  const auto found = verse.PlaceId2Place.find(local.Place);
  if (found == verse.PlaceId2Place.end()) return low::fail("Cannot do transit: place '" + local.Place + "' doesn't exist");
  const PlaceInfo& place = found->second->Info;

  // Each request reads verses/<verse id>/<kind>/<name>, using the names the place gives.
  const std::string folder = kVerses + verse.Info.Id + "/";
  requestLoad(*ctx, &core::Context::LoadRunCinemaAsync, folder + kCinemas, place.Cinema, cinemaSent);
  requestLoad(*ctx, &core::Context::LoadPlayAmbientAsync, folder + kAmbients, place.Ambient, ambientSent);
  requestLoad(*ctx, &core::Context::LoadPlayMusicAsync, folder + kMusics, place.Music, musicSent);
  return {};
}

void TransitMaster::takeOneSignal() {
  const std::pair<low::CompletionWait*, bool*> channels[] = {
      {&semCinema, &cinemaLoaded}, {&semAmbient, &ambientLoaded}, {&semMusic, &musicLoaded}};
  for (auto [channel, loaded] : channels) {
    if (!*loaded && channel->Poll()) {
      *loaded = true;
      return;
    }
  }
}

void TransitMaster::fade(Local& local) {
  const std::int64_t elapsed = ctx->GetTime() - runStart;
  if (local.TransitQuick || elapsed > kFadeMs || ctx->PollBtn(core::input::kButtonPrimary)) {
    // Resetting the stage lets the next transit request its loads again.
    local.TransitLambda = 0;
    local.TransitStage = kTransitStart;
    ctx->FlipCinemas();
    ctx->FlipAmbients();
    // After the flip the newly loaded slot is first, so (100, 0) plays it fully and silences the
    // old one.
    ctx->SetAmbientsVolumes(kFull, 0);
    ctx->FlipMusics();
    ctx->SetMusicsVolumes(kFull, 0);
    local.Mode = PlayModeLook;
    ctx->ReturnMemoryAsync();
    return;
  }
  local.TransitLambda = low::CubicTrans(static_cast<double>(elapsed) / kFadeMs);
  // Volumes truncate: a lambda of 0.255 gives 25, so the old slots play at 75 and the new at 25.
  const auto newVolume = static_cast<std::int64_t>(kFull * local.TransitLambda);
  ctx->SetAmbientsVolumes(kFull - newVolume, newVolume);
  ctx->SetMusicsVolumes(kFull - newVolume, newVolume);
}

}  // namespace play::verse
