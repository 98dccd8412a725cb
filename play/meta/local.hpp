#pragma once

#include <cstdint>
#include <vector>

#include "core/context.hpp"
#include "play/state/control.hpp"
#include "play/verse/content.hpp"

namespace play::meta {

// The menu's windows; None ends the play.
enum class Window { None, Menu, Info, Help };

// The menu's items, in their up-and-down order.
enum class Item { Info, Play, Help, Credits, Quit };

// The menu play's private record, kept in state::States::Local while the play
// runs. Pictures and sounds are the engine's; an absent one (failed to load,
// or sound muted) is null and is neither drawn nor heard.
struct Local {
  std::vector<verse::VerseInfo> verseInfos;  // sorted by title; never empty while the play runs
  std::int64_t iSelVerse = 0;                // always names the same verse as Control::SelVerseId
  core::video::Animage* title = nullptr;
  core::video::Animage* arrow_left = nullptr;
  core::video::Animage* arrow_right = nullptr;
  core::audio::Sound* sndChooseItem = nullptr;
  core::audio::Sound* sndChooseVerse = nullptr;
  core::audio::Sound* sndSelect = nullptr;
  core::audio::Sound* sndUnselect = nullptr;
  core::audio::Sound* sndTurnover = nullptr;
  bool keyPressed = false;  // a key was held in the menu window: the hint stays hidden

  // Orders the verses by their title in the configured language, as unsigned
  // bytes (a proper prefix first, no locale), with the plain exchange sort:
  // equal titles keep the order that procedure gives them.
  void sortVerseInfosByTitle(const core::Context& ctx);
};

// The menu record of the running play; the play put it there before any window runs.
Local& localOf(state::States& st);

// Selects the first verse whose id is Control::SelVerseId; when none is
// (an empty id included), selects the first verse and stores its id.
void setVerseFromId(state::States& st);

// Plays one of the menu's sounds; an absent one, or muted sound, is not heard.
void playEffect(core::Context& ctx, core::audio::Sound* snd);

// Selects verse i, wrapping around at both ends, and stores its id.
void setVerseByIndex(state::States& st, std::int64_t i);

}  // namespace play::meta
