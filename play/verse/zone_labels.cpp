/*
 * Relates zone-map pixels to screen points centred on the window through one fitted scale and
 * reads zone colour keys. It labels a place by scanning every pixel once and keeping the first hit
 * of each new colour.
 */
#include "play/verse/zone_labels.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "core/low/text.hpp"
#include "core/video/animage.hpp"

namespace play::verse {

namespace {

// Screen position of zone-map pixel (x, y), truncated toward zero.
std::int64_t toScreen(std::int64_t at, std::int64_t size, double scale) {
  // Example: w = 640, at = 0 and scale 1.5 give (0 - 320) * 1.5 = -480, the map's left edge.
  return static_cast<std::int64_t>(static_cast<double>(at - size / 2) * scale);
}

}  // namespace

double fittedScale(std::int64_t w, std::int64_t h, std::int64_t videoW, std::int64_t videoH) {
  // A 640 x 480 map in a 1280 x 720 window gets min(2.0, 1.5) = 1.5, fitting the height.
  return std::min(static_cast<double>(videoW) / static_cast<double>(w),
                  static_cast<double>(videoH) / static_cast<double>(h));
}

std::string zoneColourAt(const core::video::Animage& zones, std::int64_t x, std::int64_t y) {
  const auto pixel = zones.GetPixel0(x, y);
  return core::low::RGB2Hex(pixel.red, pixel.green, pixel.blue);
}

std::string zoneColourOnScreen(const core::video::Animage& zones, std::int64_t mx, std::int64_t my,
                               std::int64_t videoW, std::int64_t videoH) {
  const std::int64_t zw = zones.W0();
  const std::int64_t zh = zones.H0();
  // A map without size reads as no zone before any scale is computed.
  if (zw <= 0 || zh <= 0) return std::string(kNoZone);
  const double scale = fittedScale(zw, zh, videoW, videoH);
  // Truncating toward zero, so the centre row and column reach one scale step further on both sides.
  const std::int64_t zx = zw / 2 + static_cast<std::int64_t>(static_cast<double>(mx) / scale);
  // With scale 1.5 and zw = 640, mx = -480 maps to 320 - 320 = 0, matching toScreen.
  const std::int64_t zy = zh / 2 + static_cast<std::int64_t>(static_cast<double>(my) / scale);
  return zoneColourAt(zones, zx, zy);
}

void labelPlace(const Verse& verse, Place& place, std::int64_t w, std::int64_t h, const ZoneColourAt& colourAt,
                std::int64_t videoW, std::int64_t videoH, const std::string& langId) {
  place.PortalLabels.clear();
  place.ThingLabels.clear();
  // Labels are cleared first, so a zero-sized map leaves the place with none.
  if (w <= 0 || h <= 0) return;

  // A later portal of the same colour replaces an earlier one.
  std::map<std::string, const Portal*> portalOfColour;
  for (const auto& portal : place.Portals) portalOfColour[portal.HexColor] = &portal;

  std::set<std::string> met;
  const double scale = fittedScale(w, h, videoW, videoH);
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      std::string colour = colourAt(x, y);
      // Black and already met colours are skipped, so each colour is labelled at most once, at its
      // first pixel.
      if (colour == kNoZone || !met.insert(colour).second) continue;
      const std::int64_t sx = toScreen(x, w, scale);
      const std::int64_t sy = toScreen(y, h, scale);
      // A colour that belongs to a portal is settled here, whether or not its destination exists.
      if (const auto portal = portalOfColour.find(colour); portal != portalOfColour.end()) {
        const auto destination = verse.PlaceId2Place.find(portal->second->Destination);
        if (destination != verse.PlaceId2Place.end())
          place.PortalLabels.push_back({sx, sy, portal->second->Id, textIn(destination->second->Info.Title, langId)});
        continue;
      }
      const auto thingId = place.Info.HexColor2Thing.find(colour);
      if (thingId == place.Info.HexColor2Thing.end()) continue;
      const auto thing = verse.ThingId2Thing.find(thingId->second);
      if (thing != verse.ThingId2Thing.end())
        place.ThingLabels.push_back({sx, sy, thingId->second, textIn(thing->second->Info.Title, langId)});
    }
  }
}

}  // namespace play::verse
