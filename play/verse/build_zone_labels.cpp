/*
 * Builds the zone labels of every place in every circle from that place's zone picture, fitted to
 * the window size and captioned in the engine's language.
 */
#include "core/context.hpp"
#include "core/video/animage.hpp"
#include "play/verse/content.hpp"
#include "play/verse/zone_labels.hpp"

namespace play::verse {

core::low::Status Verse::buildZoneLabels(core::Context& ctx) {
  // Read once before the loops, so every place is labelled in the same language.
  const std::string langId = ctx.LangId();
  for (auto& circle : Places) {
    for (auto& place : circle) {
      const core::video::Animage& zones = *place->PicZones;
      labelPlace(
          *this, *place, zones.W0(), zones.H0(),
          [&zones](std::int64_t x, std::int64_t y) { return zoneColourAt(zones, x, y); },
          ctx.VideoW(), ctx.VideoH(), langId);
    }
  }
  return {};
}

}  // namespace play::verse
