/*
 * In look mode, finds the thing whose zone colour lies under the mouse in the current place, shows
 * its title and the take cursor, and on a primary press records it in both the ordered list and
 * the hashed set.
 */
#include "play/verse/things_master.hpp"

#include "core/input/keys.hpp"
#include "play/verse/zone_labels.hpp"
#include "play/verse/zone_under_mouse.hpp"

namespace play::verse {

core::low::Status ThingsMaster::Do() {
  Local& local = this->local();
  if (local.Mode != PlayModeLook) return {};
  const auto place = local.Verse->PlaceId2Place.find(local.Place);
  if (place == local.Verse->PlaceId2Place.end()) return {};

  const std::string colour = zoneColorUnderMouse(*ctx, *place->second);
  if (colour == kNoZone) return {};
  const auto& colourToThing = place->second->Info.HexColor2Thing;
  const auto thingId = colourToThing.find(colour);
  if (thingId == colourToThing.end()) return {};
  const std::string& id = thingId->second;
  // Taken things keep their zone but get no caption or cursor.
  if (local.ThingsHashed.contains(id)) return {};
  const auto thing = local.Verse->ThingId2Thing.find(id);
  if (thing == local.Verse->ThingId2Thing.end()) return {};

  // The title is picked in the engine's current language.
  local.Hover = textIn(thing->second->Info.Title, ctx->LangId());
  local.Cursor = CursorTakeShine;
  // The zone stops offering the thing from the next pass on; nothing else changes.
  if (ctx->PollBtn(core::input::kButtonPrimary)) {
    local.Things.push_back(id);
    local.ThingsHashed.insert(id);
  }
  return {};
}

}  // namespace play::verse
