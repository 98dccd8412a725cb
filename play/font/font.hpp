#pragma once

#include <cstdint>
#include <string>

#include "core/context.hpp"
#include "core/low/error.hpp"

namespace play::font {

inline constexpr const char* kFontsFile = "fonts/fonts.json";

// The fonts by index, in the order LoadFonts loads them.
inline constexpr core::video::Font kSystemFont = 0;
inline constexpr core::video::Font kIntroFont = 1;
inline constexpr core::video::Font kMetaFont = 2;
inline constexpr core::video::Font kHelpFont = 3;
inline constexpr core::video::Font kCreditsFont = 4;
inline constexpr core::video::Font kHoverFont = 5;
inline constexpr core::video::Font kPhraseFont = 6;

// The seven fonts the screens draw with: file names inside "fonts" and point
// sizes. Loaded in this order, so System is font 0 and Phrase font 6.
struct FontsConfig {
  std::string SystemFile;
  std::int64_t SystemSize = 0;
  std::string IntroFile;
  std::int64_t IntroSize = 0;
  std::string MetaFile;
  std::int64_t MetaSize = 0;
  std::string HelpFile;
  std::int64_t HelpSize = 0;
  std::string CreditsFile;
  std::int64_t CreditsSize = 0;
  std::string HoverFile;
  std::int64_t HoverSize = 0;
  std::string PhraseFile;
  std::int64_t PhraseSize = 0;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("SystemFile", self.SystemFile);
    visit("SystemSize", self.SystemSize);
    visit("IntroFile", self.IntroFile);
    visit("IntroSize", self.IntroSize);
    visit("MetaFile", self.MetaFile);
    visit("MetaSize", self.MetaSize);
    visit("HelpFile", self.HelpFile);
    visit("HelpSize", self.HelpSize);
    visit("CreditsFile", self.CreditsFile);
    visit("CreditsSize", self.CreditsSize);
    visit("HoverFile", self.HoverFile);
    visit("HoverSize", self.HoverSize);
    visit("PhraseFile", self.PhraseFile);
    visit("PhraseSize", self.PhraseSize);
  }
};

// Reads "fonts/fonts.json" and loads its seven fonts into the engine as fonts
// 0 to 6, in the order of FontsConfig; members are used as they stand, a
// missing one as an empty name or size 0. Errors: "Cannot decode
// 'fonts/fonts.json': " + cause; the engine's error for the first font that
// does not load, unchanged (the fonts before it stay loaded).
core::low::Status LoadFonts(core::Context& ctx);

}  // namespace play::font
