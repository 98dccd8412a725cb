/*
 * Draws the verse's pointer as the last step of a pass. Start loads one picture per cursor kind.
 * Each pass then draws the kind that earlier masters chose and a caption at the mouse, and resets
 * the kind and the caption so the next pass starts afresh. The caption is the held thing's title
 * in a dialogue, or else the hover text set earlier in the pass.
 */
#include "play/verse/cursor_master.hpp"

#include <string>
#include <utility>

#include "play/font/font.hpp"

namespace play::verse {

namespace low = core::low;

namespace {

// The caption's top-left corner from the pointer.
constexpr std::int64_t kCaptionOffset = 8;
constexpr std::uint8_t kCaptionShade = 160;

// Every mode but the fades of a transit and of an opening portal shows the pointer.
bool showsPointer(PlayMode mode) {
  switch (mode) {
    case PlayModeLook:
    case PlayModeInventory:
    case PlayModeCircles:
    case PlayModeTalk:
    case PlayModeTalkInventory:
      return true;
    default:
      return false;
  }
}

// The title of the thing held in a dialogue, in the configured language.
std::string heldTitle(const Verse& verse, const std::string& thing, const std::string& langId) {
  const auto held = verse.ThingId2Thing.find(thing);
  return held == verse.ThingId2Thing.end() ? std::string() : textIn(held->second->Info.Title, langId);
}

}  // namespace

low::Status CursorMaster::Start(core::Context& c, state::States& s) {
  (void)VerseMaster::Start(c, s);
  for (std::size_t kind = 0; kind < kCursorPictures.size(); ++kind) {
    // Kinds without a picture, such as CursorNone, keep a null slot and draw nothing.
    if (kCursorPictures[kind] == nullptr) continue;
    auto picture = ctx->LoadAnimage(std::string(kCursorFolder) + kCursorPictures[kind] + ".png");
    if (!picture) return std::unexpected(std::move(picture.error()));
    curs[kind] = *picture;
  }
  return {};
}

low::Status CursorMaster::Do() {
  Local& local = this->local();
  if (showsPointer(local.Mode)) {
    const auto [mx, my] = ctx->MousePos();
    const Verse& verse = *local.Verse;
    if (local.Mode == PlayModeLook) {
      const auto circle = verse.PlaceId2Circle.find(local.Place);
      // On circle 0 the pointer is hidden while exploring; a place missing from the map keeps the
      // chosen kind.
      if (circle != verse.PlaceId2Circle.end() && circle->second == 0) local.Cursor = CursorNone;
    }
    // The range check skips any kind outside the array, for example a negative one.
    if (local.Cursor >= 0 && static_cast<std::size_t>(local.Cursor) < curs.size() && curs[local.Cursor] != nullptr)
      ctx->DrawAnimage(curs[local.Cursor], mx, my, false, true);

    // A held thing's title replaces the hover caption; an unknown thing id gives an empty caption,
    // so nothing is drawn.
    const std::string caption = local.Thing.empty() ? local.Hover : heldTitle(verse, local.Thing, ctx->LangId());
    if (!caption.empty())
      ctx->DrawStr(font::kHoverFont, caption, mx + kCaptionOffset, my + kCaptionOffset, true, 255, 255, 255, kCaptionShade);
  }
  // Set after drawing, so it becomes next pass's default, which earlier masters may override.
  if (local.Mode == PlayModeLook) local.Cursor = CursorLook;
  local.Hover.clear();
  return {};
}

}  // namespace play::verse
