/*
 * Returns the zone colour of a place under the mouse, or the no-zone value when the place has no
 * zone map.
 */
#include "play/verse/zone_under_mouse.hpp"

#include "play/verse/zone_labels.hpp"

namespace play::verse {

std::string zoneColorUnderMouse(core::Context& ctx, const Place& place) {
  if (place.PicZones == nullptr) return std::string(kNoZone);
  const auto [mx, my] = ctx.MousePos();
  return zoneColourOnScreen(*place.PicZones, mx, my, ctx.VideoW(), ctx.VideoH());
}

}  // namespace play::verse
