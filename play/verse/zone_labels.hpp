#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "play/verse/content.hpp"

namespace play::verse {

// The zone colour key ("ff0010") of pixel (x, y) of a zone map.
using ZoneColourAt = std::function<std::string(std::int64_t x, std::int64_t y)>;

// Makes the place's PortalLabels and ThingLabels from its zone map of w x h
// pixels, fitted and centred in a window of videoW x videoH: one label at the
// first pixel of each portal or thing colour in row order, captioned in langId.
// A portal colour never makes a thing label; a portal leading nowhere, or a
// thing id no thing has, makes none.
void labelPlace(const Verse& verse, Place& place, std::int64_t w, std::int64_t h, const ZoneColourAt& colourAt,
                std::int64_t videoW, std::int64_t videoH, const std::string& langId);

}  // namespace play::verse
