/*
 * Runs the timed intro as a stage machine driven by the screen loop. Start merges the string
 * table, loads both logos and the sound, and begins the first stage at the current engine time.
 * Each Pass clears the screen, lets doStage draw the current stage and move on once its time is
 * up, then locks drawing and checks the keys. Fades are done either by a black full-screen overlay
 * whose alpha follows the elapsed fraction, or by rendering text at a fraction of its colour. Text
 * pictures are made afresh on every drawing pass and dropped after it.
 */
#include "play/intro/intro.hpp"

#include <algorithm>
#include <string>

#include "core/low/version.hpp"
#include "play/font/font.hpp"
#include "play/state/screen_keys.hpp"

namespace play::intro {

namespace low = core::low;

namespace {

constexpr const char* kStringTable = "intro.json";
constexpr const char* kQuoteKey = "quote";
constexpr const char* kProductLogo = "animages/intro/glimmerstray.png";
constexpr const char* kMakerLogo = "animages/intro/tovanitemin.png";
constexpr const char* kIntroSound = "sounds/intro/tovanite_devoravu.ogg";
constexpr const char* kEnshapedWith = "Enshaped with";
// The version line: the product's name and version.
const std::string kVersionLine = std::string("Glimmerstray ") + low::kVersion;
// The web-address line: the project has no web address, and an empty text draws nothing.
constexpr const char* kWebLine = "";


// Stage durations in milliseconds.
constexpr std::int64_t kLogoFadeInMs = 1800;
// Before the quotation the stages last 1800 + 1000 + 1000 + 1700 + 3000 = 8500 ms and the
// quotation 3500 ms; each runs a little longer, as it ends on the first pass past its time.
constexpr std::int64_t kAboveAppearMs = 1000;
constexpr std::int64_t kMakerFadeInMs = 1000;
constexpr std::int64_t kHoldMs = 1700;
constexpr std::int64_t kFadeOutMs = 3000;
constexpr std::int64_t kQuoteFadeInMs = 1000;
constexpr std::int64_t kQuoteHoldMs = 1500;
constexpr std::int64_t kQuoteFadeOutMs = 1000;

// Vertical offsets from the screen centre.
constexpr std::int64_t kLogoBelowY = 88;
// Text above has its top at strHeight_ + 144 pixels above the centre; row r below starts 144 + r ×
// strHeight_ below it.
constexpr std::int64_t kTextGap = 144;

struct Colour {
  std::uint8_t red, green, blue;
};
// Full-strength colours; faded scales them down during fades.
constexpr Colour kAboveColour{224, 224, 64};
constexpr Colour kVersionColour{64, 64, 224};
constexpr Colour kWebColour{96, 96, 160};
constexpr Colour kQuoteColour{240, 240, 240};

// Truncates toward black: fract 0.5 turns 224 into 112. Every caller keeps fract within 0 to 1, so
// the result fits a byte.
std::uint8_t faded(std::uint8_t component, double fract) {
  return static_cast<std::uint8_t>(static_cast<double>(component) * fract);
}

}  // namespace

low::Status Sequence::Start(core::Context& ctx, state::States& st) {
  ctx_ = &ctx;
  st_ = &st;
  // Merged first so LangGet finds the quotation later; on failure the next play is left unchanged.
  if (auto merged = ctx.LangAddFile(kStringTable); !merged) return merged;
  st.Control->NextPlay = state::kMetaPlay;

  auto product = ctx.LoadAnimage(kProductLogo);
  if (!product) return std::unexpected(std::move(product.error()));
  logoDevoravu_ = *product;
  auto maker = ctx.LoadAnimage(kMakerLogo);
  if (!maker) return std::unexpected(std::move(maker.error()));
  logoTovaniteMin_ = *maker;

  // Without the file, or muted, the intro is silent.
  if (auto snd = ctx.LoadSound(kIntroSound); snd && *snd) (void)ctx.PlaySound(*snd);

  // The first stage starts at the time of this step, so the fade-in begins at full black.
  ctx.Sync();
  next(Stage::LogoFadeIn, ctx.GetTime());
  // A logo of several frames plays through once in three seconds and holds its last frame.
  ctx.RunAnimage(logoDevoravu_, 1.0 / 3.0, 0);
  strHeight_ = ctx.FontHeight(font::kIntroFont);
  return {};
}

bool Sequence::Pass() {
  ctx_->Sync();
  ctx_->VideoClear();
  if (doStage()) return true;
  ctx_->LockDraw();
  return state::LeftByKeys(*ctx_, *st_->Control);
}

// Every stage measures its elapsed time from the start recorded here.
void Sequence::next(Stage stage, std::int64_t now) {
  stage_ = stage;
  start_ = now;
}

// Fixed elements first, then the fading ones, the overlay last. The pass that
// ends a stage draws its fixed elements only, except in the quotation stages.
bool Sequence::doStage() {
  const std::int64_t now = ctx_->GetTime();
  const std::int64_t elapsed = now - start_;
  const auto fractOf = [&](std::int64_t duration) {
    return static_cast<double>(elapsed) / static_cast<double>(duration);
  };

  switch (stage_) {
    case Stage::LogoFadeIn: {
      const double f = fractOf(kLogoFadeInMs);
      drawLogo(logoDevoravu_);
      if (f > 1) {
        next(Stage::AboveAppear, now);
        break;
      }
      // Alpha falls from 255 to 0: at 900 ms of 1800, f = 0.5, 255 × 0.5 truncates to 127, and the
      // overlay's alpha is 128.
      fadeOverlay(static_cast<std::uint8_t>(255 - static_cast<std::int64_t>(255 * f)));
      break;
    }
    case Stage::AboveAppear: {
      const double f = fractOf(kAboveAppearMs);
      drawLogo(logoDevoravu_);
      if (f > 1) {
        // One pass in two seconds, then the last frame holds.
        ctx_->RunAnimage(logoTovaniteMin_, 0.5, 0);
        next(Stage::MakerFadeIn, now);
        break;
      }
      // At 500 ms, f = 0.5 and the colour becomes (112, 112, 32).
      drawTextAbove(kEnshapedWith, kAboveColour.red, kAboveColour.green, kAboveColour.blue, f);
      break;
    }
    case Stage::MakerFadeIn: {
      const double f = fractOf(kMakerFadeInMs);
      drawLogosAndAbove();
      if (f > 1) {
        next(Stage::Hold, now);
        break;
      }
      // Only the version and web lines fade in; the logos and the words above are already at full
      // colour.
      drawLinesBelow(f);
      break;
    }
    case Stage::Hold:
      drawLogosAndAbove();
      drawLinesBelow(1);
      // Whole milliseconds, not a fraction.
      if (elapsed > kHoldMs) next(Stage::FadeOut, now);
      break;
    case Stage::FadeOut: {
      const double f = fractOf(kFadeOutMs);
      drawLogosAndAbove();
      drawLinesBelow(1);
      if (f > 1) {
        // Wipes the scene just drawn, so the switching pass shows black and does not flash the
        // unfaded picture.
        ctx_->VideoClear();
        next(Stage::QuoteFadeIn, now);
        break;
      }
      // Alpha rises from 0 to 255: at 1500 ms of 3000 it is 127.
      fadeOverlay(static_cast<std::uint8_t>(255 * f));
      break;
    }
    case Stage::QuoteFadeIn: {
      const double f = fractOf(kQuoteFadeInMs);
      drawTextCentred(ctx_->LangGet(kQuoteKey), kQuoteColour.red, kQuoteColour.green, kQuoteColour.blue,
                      std::min(f, 1.0));
      if (f > 1) next(Stage::QuoteHold, now);
      break;
    }
    case Stage::QuoteHold: {
      const double f = fractOf(kQuoteHoldMs);
      drawTextCentred(ctx_->LangGet(kQuoteKey), kQuoteColour.red, kQuoteColour.green, kQuoteColour.blue, 1);
      if (f > 1) next(Stage::QuoteFadeOut, now);
      break;
    }
    case Stage::QuoteFadeOut: {
      const double f = fractOf(kQuoteFadeOutMs);
      drawTextCentred(ctx_->LangGet(kQuoteKey), kQuoteColour.red, kQuoteColour.green, kQuoteColour.blue,
                      std::max(1 - f, 0.0));
      if (f > 1) {
        ctx_->VideoClear();
        return true;
      }
      break;
    }
  }
  return false;
}

void Sequence::drawLogo(core::video::Animage* logo) { ctx_->DrawAnimage(logo, 0, 0, true, true); }

void Sequence::drawLogoBelow(core::video::Animage* logo) { ctx_->DrawAnimage(logo, 0, kLogoBelowY, true, true); }

void Sequence::fadeOverlay(std::uint8_t alpha) {
  const std::int64_t w = ctx_->VideoW(), h = ctx_->VideoH();
  // Coordinates are relative to the screen centre, so the rectangle's top-left corner lies half a
  // screen up and to the left; on a 640 × 480 screen that is (-320, -240).
  ctx_->DrawRect(-(w >> 1), -(h >> 1), w, h, 0, 0, 0, alpha, true);
}

core::StrImage Sequence::makeText(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                  double fract) {
  // The picture would not be drawn: spare the rendering on the passes between frames.
  if (ctx_->DrawLocked()) return {};
  // The intro font is font 1; with no picture, DrawStrImage draws nothing.
  return ctx_->MakeStrImage(font::kIntroFont, std::string(text), false, 0, faded(red, fract), faded(green, fract),
                            faded(blue, fract));
}

void Sequence::drawTextAbove(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             double fract) {
  const auto made = makeText(text, red, green, blue, fract);
  // Centred across by half the picture's width; its top sits 144 pixels plus one font height above
  // the centre.
  ctx_->DrawStrImage(made.txtimg.get(), -(made.w >> 1), -(strHeight_ + kTextGap), 0);
}

void Sequence::drawTextCentred(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               double fract) {
  const auto made = makeText(text, red, green, blue, fract);
  // Half the width and half the height put the picture's middle on the screen centre, even for
  // wrapped or multi-line sizes.
  ctx_->DrawStrImage(made.txtimg.get(), -(made.w >> 1), -(made.h >> 1), 0);
}

void Sequence::drawTextBelow(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             double fract, std::int64_t row) {
  const auto made = makeText(text, red, green, blue, fract);
  // Row 2 leaves one blank line between the version line and the web line.
  ctx_->DrawStrImage(made.txtimg.get(), -(made.w >> 1), kTextGap + row * strHeight_, 0);
}

void Sequence::drawLogosAndAbove() {
  drawLogo(logoDevoravu_);
  drawLogoBelow(logoTovaniteMin_);
  drawTextAbove(kEnshapedWith, kAboveColour.red, kAboveColour.green, kAboveColour.blue, 1);
}

void Sequence::drawLinesBelow(double fract) {
  drawTextBelow(kVersionLine, kVersionColour.red, kVersionColour.green, kVersionColour.blue, fract, 0);
  drawTextBelow(kWebLine, kWebColour.red, kWebColour.green, kWebColour.blue, fract, 2);
}

// Passes repeat until one reports the end; an error from Start is returned before any pass.
low::Status Play(core::Context& ctx, state::States& st) {
  Sequence sequence;
  if (auto started = sequence.Start(ctx, st); !started) return started;
  while (!sequence.Pass()) {
  }
  return {};
}

}  // namespace play::intro
