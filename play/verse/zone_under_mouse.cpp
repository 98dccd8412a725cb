#include "play/verse/zone_under_mouse.hpp"

#include "core/video/animage.hpp"
#include "play/verse/zone_labels.hpp"

namespace play::verse {

std::string zoneColorUnderMouse(core::Context& ctx, const Place& place) {
  if (place.PicZones == nullptr) return std::string(kNoZone);
  const core::video::Animage& zones = *place.PicZones;
  const std::int64_t zw = zones.W0();
  const std::int64_t zh = zones.H0();
  if (zw <= 0 || zh <= 0) return std::string(kNoZone);
  const double scale = fittedScale(zw, zh, ctx.VideoW(), ctx.VideoH());
  const auto [mx, my] = ctx.MousePos();
  // Truncating toward zero, so the centre row and column reach one scale step further on both sides.
  const std::int64_t zx = zw / 2 + static_cast<std::int64_t>(static_cast<double>(mx) / scale);
  const std::int64_t zy = zh / 2 + static_cast<std::int64_t>(static_cast<double>(my) / scale);
  return zoneColourAt(zones, zx, zy);
}

}  // namespace play::verse
