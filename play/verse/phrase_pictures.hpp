#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.hpp"

namespace play::verse {

// The text pictures of one dialogue's phrases, kept between passes because the
// verse loop never sleeps: a phrase is rendered again only when its text
// changes, and recoloured in place when only its grey does, so what is drawn
// and the heights used for hovering are always those of the current text and grey.
class PhrasePictures {
 public:
  // Forgets every picture and makes room for `count` phrases.
  void reset(std::size_t count);

  // Phrase `i` showing `text` in (grey, grey, grey) in `font`, wrapped at
  // `wrapWidth`; no picture and height 0 for an empty text.
  const core::StrImage& plain(core::Context& ctx, std::size_t i, const std::string& text, std::uint8_t grey,
                              core::video::Font font, std::int64_t wrapWidth);
  // The text last asked of plain() for phrase `i`, in the highlight grey.
  const core::StrImage& highlight(core::Context& ctx, std::size_t i, std::uint8_t grey);

 private:
  struct Phrase {
    bool made = false;
    std::string text;
    core::video::Font font = 0;
    std::int64_t wrapWidth = 0;
    std::uint8_t grey = 0;
    core::StrImage plain;
    bool brightMade = false;
    std::uint8_t brightGrey = 0;
    core::StrImage bright;
  };
  std::vector<Phrase> phrases;
};

}  // namespace play::verse
