/*
 * Runs one visit to a verse. A fresh Local is put into the shared state, then the verse and its
 * saved progress are loaded, and the masters run pass after pass until Exit is set. Each pass
 * syncs, clears the screen, runs every master in their fixed order and then locks the drawing.
 */
#include "play/verse/play.hpp"

#include <string>
#include <utility>

#include "core/low/text.hpp"
#include "play/master/master.hpp"
#include "play/verse/loader.hpp"
#include "play/verse/local.hpp"
#include "play/verse/masters.hpp"

namespace play::verse {

namespace low = core::low;

low::Status Play(core::Context& ctx, state::States& st) {
  const std::string id = st.Control->SelVerseId;
  // Emplacing builds a new Local in place of whatever record the state held, so every visit starts
  // from default fields.
  Local& local = st.Local.emplace<Local>();
  local.Init();

  auto verse = loadVerse(ctx, id);
  if (!verse) return low::fail(std::move(verse.error()), "Cannot load verse '" + id + "': ");
  local.Verse = std::move(*verse);

  const std::string lang = ctx.LangId();
  if (!low::StringsHave(local.Verse->Info.Languages, lang))
    return low::fail("Verse '" + id + "' does not support language '" + lang + "'");

  if (auto state = local.loadVerseState(); !state)
    return low::fail(std::move(state.error()), "Cannot load state of verse '" + id + "': ");

  Masters masters;
  master::Mastermind runner;
  masters.addTo(runner);
  if (auto started = runner.Start(ctx, st); !started) return started;

  // Puts the viewer at the saved place with no fade, before the first pass runs.
  local.TransitQuickly(local.Place);
  while (!local.Exit) {
    ctx.Sync();
    ctx.VideoClear();
    // A failing master ends the visit as it stands: nothing found during it is kept.
    if (auto done = runner.Do(); !done) return done;
    ctx.LockDraw();
  }

  if (auto stopped = runner.Stop(); !stopped) return stopped;
  if (auto saved = local.saveVerseState(); !saved)
    return low::fail(std::move(saved.error()), "Cannot save state of verse '" + id + "': ");
  return {};
}

}  // namespace play::verse
