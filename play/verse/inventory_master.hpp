#pragma once

#include <cstdint>

#include "play/verse/verse_master.hpp"

namespace play::verse {

// The slots that fit a window: cells of 96 x 96 pixels, each holding a 72 x 72
// slot at its top-left, the whole grid centred. Margins are the first slot's
// distance from the window's left and top edges.
struct SlotGrid {
  std::int64_t ncols = 0;
  std::int64_t nrows = 0;
  std::int64_t marginX = 0;
  std::int64_t marginY = 0;
};
SlotGrid slotGridFor(std::int64_t videoW, std::int64_t videoH);

// The acquired things as a grid of slots over the place. Opened by I or the
// wheel from exploring (not on circle 0) just to view, or from a dialogue to
// pick a thing to hold; closed by I, by the pointer on a screen edge, or by a
// primary press on a thing. Scrolls by whole rows.
class InventoryMaster : public VerseMaster {
 public:
  // One pass: opens, or draws the grid, handles a press on a thing, closes
  // and scrolls. Never fails.
  core::low::Status Do() override;
  // Keeps the engine and the play state and fits the grid to the window.
  core::low::Status Start(core::Context& ctx, state::States& st) override;

 private:
  void gridPass(Local& local);
  // The four outlines around the slot with top-left (x, y), brighter when hovered.
  void drawSlotFrame(std::int64_t x, std::int64_t y, bool bright);

  std::int64_t ncols = 0;
  std::int64_t nrows = 0;
  std::int64_t marginX = 0;
  std::int64_t marginY = 0;
  std::int64_t winstart = 0;  // index of the thing in the top-left slot; a multiple of ncols
};

}  // namespace play::verse
