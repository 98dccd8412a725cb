/*
 * Keeps the menu's verse list and its selection in order: sorting by title, finding the selected
 * verse from the stored id, and moving the selection with wraparound, with iSelVerse and
 * Control::SelVerseId always updated together.
 */
#include "play/meta/local.hpp"

#include <string>
#include <utility>

namespace play::meta {

void Local::sortVerseInfosByTitle(const core::Context& ctx) {
  const std::string langId = ctx.LangId();
  std::vector<std::string> keys;
  keys.reserve(verseInfos.size());
  // Each title is looked up once into a parallel list of keys, and the keys are swapped along with
  // the verses.
  for (const auto& info : verseInfos) keys.push_back(verse::textIn(info.Title, langId));
  // std::string compares its chars as unsigned bytes, so this is the byte order.
  const std::size_t n = verseInfos.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (keys[i] > keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(verseInfos[i], verseInfos[j]);
      }
    }
  }
}

Local& localOf(state::States& st) { return *st.Local.get<Local>(); }

void setVerseFromId(state::States& st) {
  Local& local = localOf(st);
  for (std::size_t i = 0; i < local.verseInfos.size(); ++i) {
    if (local.verseInfos[i].Id == st.Control->SelVerseId) {
      local.iSelVerse = static_cast<std::int64_t>(i);
      return;
    }
  }
  local.iSelVerse = 0;
  // front() needs at least one verse, and start() loads the verses before calling this.
  st.Control->SelVerseId = local.verseInfos.front().Id;
}

void playEffect(core::Context& ctx, core::audio::Sound* snd) {
  // Playing errors are of no consequence to the menu.
  (void)ctx.PlaySound(snd);
}

void setVerseByIndex(state::States& st, std::int64_t i) {
  Local& local = localOf(st);
  const auto n = static_cast<std::int64_t>(local.verseInfos.size());
  // Adding n before the second modulo makes negative indices wrap. With n = 5, i = -1 gives (-1 %
  // 5 + 5) % 5 = 4, and i = 5 gives 0.
  local.iSelVerse = (i % n + n) % n;
  st.Control->SelVerseId = local.verseInfos[static_cast<std::size_t>(local.iSelVerse)].Id;
}

}  // namespace play::meta
