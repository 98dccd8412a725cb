#include "play/meta/meta.hpp"

#include <utility>

#include "core/low/oneshot.hpp"
#include "play/meta/help.hpp"
#include "play/meta/info.hpp"
#include "play/meta/menu.hpp"
#include "play/verse/catalogue.hpp"

namespace play::meta {

namespace low = core::low;

namespace {

constexpr const char* kStrings = "meta.json";
constexpr const char* kTitle = "animages/meta/title.png";
constexpr const char* kArrowLeft = "animages/meta/arrow_left.png";
constexpr const char* kArrowRight = "animages/meta/arrow_right.png";
constexpr const char* kCinema = "cinemas/meta.mp4";
constexpr const char* kMusic = "sounds/musics/meta.ogg";
constexpr const char* kChooseItem = "sounds/meta/choose_item.ogg";
constexpr const char* kChooseVerse = "sounds/meta/choose_verse.ogg";
constexpr const char* kSelect = "sounds/meta/select.ogg";
constexpr const char* kUnselect = "sounds/meta/unselect.ogg";
constexpr const char* kTurnover = "sounds/meta/turnover.ogg";

// The menu's pictures are optional: one that fails to load is left out.
core::video::Animage* optionalAnimage(core::Context& ctx, const char* path) {
  auto loaded = ctx.LoadAnimage(path);
  return loaded ? *loaded : nullptr;
}

core::audio::Sound* optionalSound(core::Context& ctx, const char* path) {
  auto loaded = ctx.LoadSound(path);
  return loaded ? *loaded : nullptr;
}

}  // namespace

low::Result<Local*> start(core::Context& ctx, state::States& st) {
  if (auto added = ctx.LangAddFile(kStrings); !added) return std::unexpected(std::move(added.error()));
  Local& local = st.Local.emplace<Local>();

  auto infos = verse::LoadAllVerseInfos(ctx);
  if (!infos) return low::fail(std::move(infos.error()), "Cannot get verse infos: ");
  local.verseInfos = std::move(*infos);
  local.sortVerseInfosByTitle(ctx);
  setVerseFromId(st);

  local.title = optionalAnimage(ctx, kTitle);
  local.arrow_left = optionalAnimage(ctx, kArrowLeft);
  local.arrow_right = optionalAnimage(ctx, kArrowRight);

  // The window does not answer until the cinema is in, so the sounds load
  // while it decodes; the music starts only once the cinema is ready.
  auto [loaded, waitLoaded] = low::MakeOneShot<bool>();
  const bool loading = ctx.LoadRunCinemaAsync(kCinema, std::move(loaded));
  core::audio::Sound* music = optionalSound(ctx, kMusic);
  local.sndChooseItem = optionalSound(ctx, kChooseItem);
  local.sndChooseVerse = optionalSound(ctx, kChooseVerse);
  local.sndSelect = optionalSound(ctx, kSelect);
  local.sndUnselect = optionalSound(ctx, kUnselect);
  local.sndTurnover = optionalSound(ctx, kTurnover);
  // A request the engine did not start never signals: the windows then go without a background.
  if (loading) waitLoaded.Wait();
  ctx.FlipCinemas();

  // An ordinary sound, so it plays at the sound volume.
  (void)ctx.PlaySoundLoop(music);
  return &local;
}

low::Status runWindows(core::Context& ctx, state::States& st) {
  Window window = Window::Menu;
  Item sel = Item::Play;
  while (window != Window::None) {
    switch (window) {
      case Window::Menu:
        window = menu(ctx, st, sel);
        break;
      case Window::Info:
        window = info(ctx, st);
        sel = Item::Info;
        break;
      case Window::Help: {
        auto next = help(ctx, st);
        if (!next) return std::unexpected(std::move(next.error()));
        window = *next;
        sel = Item::Help;
        break;
      }
      case Window::None:
        break;
    }
    // The key that opened or left a window acts on the next only once released;
    // after the last one the play loop latches.
    if (window != Window::None) ctx.LatchHeldKeys();
  }
  return {};
}

low::Status Play(core::Context& ctx, state::States& st) {
  if (auto started = start(ctx, st); !started) return std::unexpected(std::move(started.error()));
  return runWindows(ctx, st);
}

}  // namespace play::meta
