#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "play/verse/content.hpp"

namespace play::verse {

// The zone colour of black, which is no zone.
inline constexpr std::string_view kNoZone = "000000";

// The zone colour key ("ff0010") of pixel (x, y) of a zone map.
using ZoneColourAt = std::function<std::string(std::int64_t x, std::int64_t y)>;

// The one fitting of a w x h zone map into a videoW x videoH window, centred
// like the place's cinema: the smaller of videoW / w and videoH / h. Labels and
// the zone under the mouse both use it, so they never disagree.
double fittedScale(std::int64_t w, std::int64_t h, std::int64_t videoW, std::int64_t videoH);

// The zone colour key of pixel (x, y) of a zone map's first frame, alpha
// ignored; "000000" (no zone) outside the picture or without frames.
std::string zoneColourAt(const core::video::Animage& zones, std::int64_t x, std::int64_t y);

// The zone colour key under the screen point (mx, my), relative to the centre,
// of a zone map fitted to a videoW x videoH window: the offset divided by the
// scale and truncated toward zero. "000000" outside the map or without frames.
std::string zoneColourOnScreen(const core::video::Animage& zones, std::int64_t mx, std::int64_t my,
                               std::int64_t videoW, std::int64_t videoH);

// Makes the place's PortalLabels and ThingLabels from its zone map of w x h
// pixels, fitted and centred in a window of videoW x videoH: one label at the
// first pixel of each portal or thing colour in row order, captioned in langId.
// A portal colour never makes a thing label; a portal leading nowhere, or a
// thing id no thing has, makes none.
void labelPlace(const Verse& verse, Place& place, std::int64_t w, std::int64_t h, const ZoneColourAt& colourAt,
                std::int64_t videoW, std::int64_t videoH, const std::string& langId);

}  // namespace play::verse
