#include "play/play.hpp"

#include "play/credits/credits.hpp"
#include "play/font/font.hpp"
#include "play/intro/intro.hpp"
#include "play/meta/meta.hpp"
#include "play/verse/play.hpp"

namespace play {

namespace low = core::low;

Plays PlayTable() {
  // Every play, by the name the plays hand over with.
  return Plays{
      {state::kIntroPlay, intro::Play},
      {state::kMetaPlay, meta::Play},
      {state::kVersePlay, verse::Play},
      {state::kCreditsPlay, credits::Play},
  };
}

void prePlay(core::Context&, state::States& states) { states.Local.reset(); }

low::Status postPlay(core::Context& ctx, state::States& states) {
  states.Control->CurrPlay = std::move(states.Control->NextPlay);
  states.Control->NextPlay.clear();
  // Black at once, whatever the lock and the pacing, while the rest is released.
  ctx.VideoForceClear();
  ctx.VideoForceShow();
  // Nothing may play while the play's sounds are freed.
  ctx.Stop();
  ctx.Clean();
  // The play's pictures, clips and sounds are large; give their memory back now.
  ctx.ReturnMemory();
  // A key still down from this play (the Return that chose the next one) must
  // not act on the next as held or repeated.
  ctx.LatchHeldKeys();
  return {};
}

low::Status Play(core::Context& ctx) { return Play(ctx, PlayTable()); }

low::Status Play(core::Context& ctx, const Plays& plays) {
  // Loaded once for the whole run; Clean between plays keeps them.
  if (auto loaded = font::LoadFonts(ctx); !loaded) return low::fail(std::move(loaded.error()), "Cannot load fonts: ");

  state::Control control;
  state::States states;
  states.Control = &control;
  if (auto ready = control.Init(); !ready) return low::fail(std::move(ready.error()), "Cannot init playstate: ");

  while (!control.Terminate) {
    prePlay(ctx, states);
    const auto found = plays.find(control.CurrPlay);
    if (found == plays.end()) return low::fail("Unknown play: '" + control.CurrPlay + "'");
    if (auto played = found->second(ctx, states); !played)
      return low::fail(std::move(played.error()), "Play '" + control.CurrPlay + "' error: ");
    postPlay(ctx, states);
  }

  if (auto saved = control.Drop(); !saved) return low::fail(std::move(saved.error()), "Cannot drop playstate: ");
  return {};
}

}  // namespace play
