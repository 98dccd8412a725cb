/*
 * Caches one rendered picture per phrase slot, plus a separately made highlight copy. A slot is
 * rendered again only when its text, font or wrap width changes, and is recoloured in place when
 * only the grey differs.
 */
#include "play/verse/phrase_pictures.hpp"

namespace play::verse {

void PhrasePictures::reset(std::size_t count) {
  phrases.clear();
  phrases.resize(count);
}

const core::StrImage& PhrasePictures::plain(core::Context& ctx, std::size_t i, const std::string& text,
                                            std::uint8_t grey, core::video::Font font, std::int64_t wrapWidth) {
  Phrase& phrase = phrases.at(i);
  // A change of text, font or wrap width discards the whole slot, highlight included, so
  // highlight() renders the new text on its next call.
  if (!phrase.made || phrase.text != text || phrase.font != font || phrase.wrapWidth != wrapWidth) {
    phrase = Phrase{};
    phrase.made = true;
    phrase.text = text;
    phrase.font = font;
    phrase.wrapWidth = wrapWidth;
    phrase.grey = grey;
    phrase.plain = ctx.MakeStrImage(font, text, true, wrapWidth, grey, grey, grey);
  } else if (phrase.grey != grey) {
    // Only the grey differs, so the existing picture is recoloured instead of rendered again.
    ctx.RecolourStrImage(phrase.plain, grey, grey, grey);
    phrase.grey = grey;
  }
  return phrase.plain;
}

const core::StrImage& PhrasePictures::highlight(core::Context& ctx, std::size_t i, std::uint8_t grey) {
  Phrase& phrase = phrases.at(i);
  if (!phrase.brightMade) {
    phrase.bright = ctx.MakeStrImage(phrase.font, phrase.text, true, phrase.wrapWidth, grey, grey, grey);
    phrase.brightMade = true;
    phrase.brightGrey = grey;
  } else if (phrase.brightGrey != grey) {
    ctx.RecolourStrImage(phrase.bright, grey, grey, grey);
    phrase.brightGrey = grey;
  }
  return phrase.bright;
}

}  // namespace play::verse
