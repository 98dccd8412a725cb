/*
 * Lays out and runs the inventory grid. slotGridFor fits whole cells to the window at Start, and
 * the layout stays fixed afterward; only winstart changes between passes. In each pass, exploring
 * or dialogue mode only waits for an open request. The two grid modes draw the visible rows of
 * acquired things, take hover and press, then close and scroll.
 */
#include "play/verse/inventory_master.hpp"

#include "core/input/keys.hpp"

namespace play::verse {

namespace {

namespace input = core::input;

constexpr std::int64_t kCell = 96;
constexpr std::int64_t kSlot = 72;
// The gap is the blank strip to the right of and below each slot.
constexpr std::int64_t kGap = kCell - kSlot;
constexpr std::uint8_t kShade = 192;  // overlay and empty slots
constexpr std::uint8_t kFrameAlpha = 224;

// I, or else any wheel movement; the wheel stays unread after I.
bool openAsked(core::Context& ctx) { return ctx.PollKey(input::kKeyI) || ctx.PollWheel() != 0; }

}  // namespace

SlotGrid slotGridFor(std::int64_t videoW, std::int64_t videoH) {
  SlotGrid grid;
  // Adding one gap lets the last cell drop its trailing gap. A 1024-pixel width gives (1024 + 24)
  // / 96 = 10 columns, and a margin of (1048 - 960) / 2 = 44, so the slots span 44 to 980 and
  // leave 44 pixels on each side.
  grid.ncols = (videoW + kGap) / kCell;
  grid.nrows = (videoH + kGap) / kCell;
  grid.marginX = (videoW + kGap - kCell * grid.ncols) / 2;
  grid.marginY = (videoH + kGap - kCell * grid.nrows) / 2;
  return grid;
}

core::low::Status InventoryMaster::Start(core::Context& context, state::States& states) {
  (void)VerseMaster::Start(context, states);
  const SlotGrid grid = slotGridFor(ctx->VideoW(), ctx->VideoH());
  ncols = grid.ncols;
  nrows = grid.nrows;
  marginX = grid.marginX;
  marginY = grid.marginY;
  // Each Start shows the first row again.
  winstart = 0;
  return {};
}

core::low::Status InventoryMaster::Do() {
  Local& local = this->local();
  // An opening pass ends there: the grid shows from the next pass, and the
  // wheel movement that opened it does not scroll it.
  switch (local.Mode) {
    case PlayModeLook: {
      const auto& circles = local.Verse->PlaceId2Circle;
      const auto circle = circles.find(local.Place);
      // Exploring on circle 0, or at a place missing from the map, cannot open the grid.
      if (circle == circles.end() || circle->second == 0) return {};
      if (openAsked(*ctx)) local.Mode = PlayModeInventory;
      return {};
    }
    case PlayModeTalk:
      if (openAsked(*ctx)) {
        local.Mode = PlayModeTalkInventory;
        // Opening from a dialogue drops any held thing, so the pick starts empty-handed.
        local.Thing.clear();
      }
      return {};
    case PlayModeInventory:
    case PlayModeTalkInventory:
      gridPass(local);
      return {};
    default:
      return {};
  }
}

void InventoryMaster::gridPass(Local& local) {
  // The mode on entry: a press in the loop may change local.Mode, and the close test below
  // compares against this value.
  const PlayMode shown = local.Mode;
  local.Cursor = CursorHand;

  const std::int64_t w = ctx->VideoW(), h = ctx->VideoH();
  const std::int64_t cx = w / 2, cy = h / 2;
  ctx->DrawRect(-cx, -cy, w, h, 0, 0, 0, kShade, true);

  const auto count = static_cast<std::int64_t>(local.Things.size());
  const auto& things = local.Verse->ThingId2Thing;
  for (std::int64_t i = 0; i < nrows; ++i) {
    for (std::int64_t j = 0; j < ncols; ++j) {
      const std::int64_t x = kCell * j + marginX - cx, y = kCell * i + marginY - cy;
      // The thing index for this slot: with ncols 10 and winstart 20, row 1 column 3 shows thing
      // 10 * 1 + 20 + 3 = 33.
      const std::int64_t k = ncols * i + winstart + j;
      const Thing* thing = nullptr;
      if (k < count) {
        const auto found = things.find(local.Things[static_cast<std::size_t>(k)]);
        // Ids with no Thing in the verse show as empty slots.
        if (found != things.end()) thing = found->second;
      }
      if (thing == nullptr) {
        ctx->DrawRect(x, y, kSlot, kSlot, 0, 0, 0, kShade, true);
        drawSlotFrame(x, y, false);
        continue;
      }
      ctx->DrawAnimage(thing->Pic, x, y, true, false);
      const bool hovered = ctx->PosInRect(x, y, kSlot, kSlot);
      if (hovered) {
        local.Hover = textIn(thing->Info.Title, ctx->LangId());
        local.Cursor = CursorTake;
        // In the dialogue's grid a press holds the thing and returns to talk; in the viewing grid
        // it only closes the grid.
        if (ctx->PollBtn(input::kButtonPrimary)) {
          if (shown == PlayModeTalkInventory) {
            local.Thing = thing->Info.Id;
            local.Mode = PlayModeTalk;
          } else {
            local.Mode = PlayModeLook;
          }
        }
      }
      drawSlotFrame(x, y, hovered);
    }
  }

  // A press on a thing has already decided where the pass goes.
  if (local.Mode == shown && (ctx->PollKey(input::kKeyI) || ctx->PosOnEdge()))
    local.Mode = shown == PlayModeTalkInventory ? PlayModeTalk : PlayModeLook;

  // Scrolling runs also in a pass that closed the grid.
  const std::int64_t wheel = ctx->PollWheel();
  // Down scrolls one row while things lie beyond the last visible slot. With 10 columns, 3 rows
  // and 45 things, winstart moves from 0 to 10 (30 < 45), then to 20 (40 < 45), and stops there
  // (50 is not below 45).
  if ((wheel < 0 || ctx->PollKeys({input::kKeyDown, input::kKeyKeypad2})) && winstart + nrows * ncols < count) winstart += ncols;
  // Up stops at the first row, which keeps winstart a non-negative multiple of ncols.
  if ((wheel > 0 || ctx->PollKeys({input::kKeyUp, input::kKeyKeypad8})) && winstart >= ncols) winstart -= ncols;
}

void InventoryMaster::drawSlotFrame(std::int64_t x, std::int64_t y, bool bright) {
  for (std::int64_t i = 1; i <= 4; ++i) {
    // The outlines 1 to 4 pixels out fade from grey 64 to 16, doubled to 128 to 32 when hovered.
    const auto grey = static_cast<std::uint8_t>((80 - 16 * i) * (bright ? 2 : 1));
    ctx->DrawRect(x - i, y - i, kSlot + 2 * i, kSlot + 2 * i, grey, grey, grey, kFrameAlpha, false);
  }
}

}  // namespace play::verse
