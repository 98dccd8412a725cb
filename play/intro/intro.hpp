#pragma once

#include <cstdint>
#include <string_view>

#include "core/context.hpp"
#include "core/low/error.hpp"
#include "play/state/control.hpp"

namespace play::intro {

// The timed title sequence, one pass at a time: the product's logo fades in,
// "Enshaped with" fades in above it, the maker's logo and the version line
// appear below, all of it holds and fades to black, then the quotation of the
// string table fades in, holds and fades out.
class Sequence {
 public:
  // The stages in the order they follow each other.
  enum class Stage {
    LogoFadeIn,
    AboveAppear,
    MakerFadeIn,
    Hold,
    FadeOut,
    QuoteFadeIn,
    QuoteHold,
    QuoteFadeOut,
  };

  // Merges "intro.json", sets the next play to "META", loads both logos,
  // starts the intro sound, takes one engine step and starts the first stage.
  // Errors: those of the string table and of either logo, unchanged; a sound
  // that cannot be loaded or played leaves the intro silent.
  core::low::Status Start(core::Context& ctx, state::States& st);
  // One pass of the screen loop. True when the play is over: the sequence
  // ended, F10 ended the run (Terminate set), or a key was held.
  bool Pass();

  Stage stage() const { return stage_; }
  // The engine time at which the current stage began.
  std::int64_t stageStart() const { return start_; }

 private:
  // Does the current stage; true when it was the last one and it ended.
  bool doStage();
  void next(Stage stage, std::int64_t now);

  void drawLogo(core::video::Animage* logo);
  void drawLogoBelow(core::video::Animage* logo);
  void fadeOverlay(std::uint8_t alpha);
  // The text in the intro font at `fract` of its colour; no picture on passes that do not draw.
  core::StrImage makeText(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          double fract);
  void drawTextAbove(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue, double fract);
  void drawTextCentred(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                       double fract);
  void drawTextBelow(std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue, double fract,
                     std::int64_t row);
  // Both logos and the words above, at full colour.
  void drawLogosAndAbove();
  // The version line (row 0) and the web-address line (row 2) at `fract`.
  void drawLinesBelow(double fract);

  core::Context* ctx_ = nullptr;
  state::States* st_ = nullptr;
  core::video::Animage* logoDevoravu_ = nullptr;
  core::video::Animage* logoTovaniteMin_ = nullptr;
  std::int64_t strHeight_ = 0;
  Stage stage_ = Stage::LogoFadeIn;
  std::int64_t start_ = 0;
};

// The "INTRO" play: the sequence from start to end. Leaves "META" as the next
// play; F10 sets Terminate. Errors: those of Sequence::Start, unchanged.
core::low::Status Play(core::Context& ctx, state::States& st);

}  // namespace play::intro
