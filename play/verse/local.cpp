/*
 * Starts a visit's cursor and its transits by writing Local's fields; both transit methods switch
 * to PlayModeTransit and leave TransitStage and TransitLambda untouched.
 */
#include "play/verse/local.hpp"

namespace play::verse {

void Local::Init() { Cursor = CursorLook; }

void Local::Transit(const std::string& place, std::pair<std::int64_t, std::int64_t> rectCenter,
                    std::int64_t rectWidth) {
  Mode = PlayModeTransit;
  Place = place;
  TransitQuick = false;
  TransitRectCenter = rectCenter;
  TransitRectWidth = rectWidth;
}

void Local::TransitQuickly(const std::string& place) {
  Mode = PlayModeTransit;
  Place = place;
  TransitQuick = true;
}

}  // namespace play::verse
