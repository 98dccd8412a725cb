/*
 * While the middle button is held in look mode, clears the hover caption and cursor, then draws
 * each label of the current place at its precomputed screen position. Portal labels differ by
 * whether the portal id is among the opened ones, and thing labels are skipped once the thing is
 * taken.
 */
#include "play/verse/reveal_master.hpp"

#include <string>

#include "core/input/keys.hpp"
#include "play/font/font.hpp"

namespace play::verse {

namespace {

constexpr std::uint8_t kLabelShade = 160;
// The blank at the end is part of the closed label, unlike the hover caption.
constexpr const char* kClosedPortalLabel = "> ??? < ";

void drawLabel(core::Context& ctx, const ZoneLabel& label, const std::string& text) {
  ctx.DrawStr(font::kHoverFont, text, label.sx, label.sy, true, 255, 255, 255, kLabelShade);
}

}  // namespace

core::low::Status RevealMaster::Do() {
  Local& local = this->local();
  if (local.Mode != PlayModeLook || !ctx->TestBtn(core::input::kButtonMiddle)) return {};
  local.Hover.clear();
  local.Cursor = CursorNone;
  const auto place = local.Verse->PlaceId2Place.find(local.Place);
  if (place == local.Verse->PlaceId2Place.end()) return {};

  for (const ZoneLabel& label : place->second->PortalLabels)
    drawLabel(*ctx, label, local.Portals.contains(label.id) ? "> " + label.text + " <" : kClosedPortalLabel);
  for (const ZoneLabel& label : place->second->ThingLabels)
    if (!local.ThingsHashed.contains(label.id)) drawLabel(*ctx, label, label.text);
  return {};
}

}  // namespace play::verse
