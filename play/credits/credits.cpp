#include "play/credits/credits.hpp"

#include "core/low/files.hpp"
#include "core/low/oneshot.hpp"
#include "play/font/font.hpp"
#include "play/state/screen_keys.hpp"

namespace play::credits {

namespace low = core::low;

namespace {

constexpr const char* kLinesFile = "/credits.txt";
constexpr const char* kCinema = "cinemas/credits.mp4";
constexpr const char* kMusic = "sounds/musics/credits.ogg";
constexpr std::uint8_t kGrey = 240;
constexpr double kPixelsPerSecond = 37.0;

}  // namespace

low::Status Scroll::Start(core::Context& ctx, state::States& st) {
  ctx_ = &ctx;
  st_ = &st;
  st.Control->NextPlay = state::kMetaPlay;

  auto read = low::ReadStrings(ctx.LangFullDir() + kLinesFile);
  if (!read) return std::unexpected(std::move(read.error()));
  lines_ = std::move(*read);

  auto [sem, arrived] = low::MakeOneShot<bool>();
  const bool loading = ctx.LoadRunCinemaAsync(kCinema, std::move(sem));
  // The music decodes while the cinema does, so that the window waits for the longer of the two only.
  auto music = ctx.LoadSound(kMusic);
  // A started loader signals once, also when the clip fails; one that did not start never will.
  if (loading) arrived.Wait();
  ctx.FlipCinemas();

  // Music is a plain sound here, at the sound volume; without it the credits are silent.
  if (music && *music) (void)ctx.PlaySoundLoop(*music);

  ctx.Sync();
  start_ = ctx.GetTime();
  vh_ = ctx.VideoH();
  sh_ = ctx.FontHeight(font::kCreditsFont) + 2;
  dist_ = static_cast<double>(sh_ * static_cast<std::int64_t>(lines_.size()) + vh_);
  duration_ = 1000.0 * dist_ / kPixelsPerSecond;
  return {};
}

bool Scroll::Pass() {
  ctx_->Sync();
  ctx_->VideoClear();
  ctx_->DrawCinemaSingle();
  const double fract = static_cast<double>(ctx_->GetTime() - start_) / duration_;
  if (fract > 1) return true;
  // Lines are rendered only on passes that draw.
  if (!ctx_->DrawLocked()) drawLines(fract);
  ctx_->LockDraw();
  return state::LeftByKeys(*ctx_, *st_->Control);
}

// Only the lines whose top lies from one line step above the screen to its
// bottom edge, both included, are rendered; each picture lives for one draw.
void Scroll::drawLines(double fract) {
  const std::int64_t bottom = vh_ >> 1;
  const std::int64_t top = -bottom - sh_;
  std::int64_t y = bottom - static_cast<std::int64_t>(fract * dist_);
  for (const auto& line : lines_) {
    if (y > bottom) break;
    if (y >= top) {
      const auto made = ctx_->MakeStrImage(font::kCreditsFont, line, false, 0, kGrey, kGrey, kGrey);
      ctx_->DrawStrImage(made.txtimg.get(), -(made.w >> 1), y, 0);
    }
    y += sh_;
  }
}

low::Status Play(core::Context& ctx, state::States& st) {
  Scroll scroll;
  if (auto started = scroll.Start(ctx, st); !started) return started;
  while (!scroll.Pass()) {
  }
  return {};
}

}  // namespace play::credits
