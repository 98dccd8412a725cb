#pragma once

#include <array>

#include "play/verse/verse_master.hpp"

namespace play::verse {

// The only visible pointer inside a verse: the picture of the cursor kind that
// the earlier masters of the pass chose, at the mouse position, and the
// caption beside it; then resets kind and caption for the next pass.
class CursorMaster : public VerseMaster {
 public:
  // Draws pointer and caption except in PlayModeTransit and PlayModeOpening;
  // then empties Hover and, in PlayModeLook, sets Cursor to CursorLook.
  // Never fails.
  core::low::Status Do() override;
  // Keeps the engine and the play state and loads the cursor pictures in
  // kCursorPictures order. Errors: the first failed load's, unchanged.
  core::low::Status Start(core::Context& ctx, state::States& st) override;

 private:
  // The picture of each cursor kind, by CursorMode; null for CursorNone.
  std::array<core::video::Animage*, kCursorPictures.size()> curs{};
};

}  // namespace play::verse
