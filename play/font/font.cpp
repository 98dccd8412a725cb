/*
 * Reads the font settings and loads each named font at its size into the engine, stopping at the
 * first that fails.
 */
#include "play/font/font.hpp"

#include <utility>

#include "core/low/json.hpp"

namespace play::font {

namespace low = core::low;

low::Status LoadFonts(core::Context& ctx) {
  FontsConfig config;
  if (auto read = low::DecodeJSON(kFontsFile, config); !read)
    return low::fail(std::move(read.error()), std::string("Cannot decode '") + kFontsFile + "': ");
  // This order fixes each font's index, which kSystemFont through kPhraseFont rely on.
  const std::pair<const std::string&, std::int64_t> inOrder[] = {
      {config.SystemFile, config.SystemSize},   {config.IntroFile, config.IntroSize},
      {config.MetaFile, config.MetaSize},       {config.HelpFile, config.HelpSize},
      {config.CreditsFile, config.CreditsSize}, {config.HoverFile, config.HoverSize},
      {config.PhraseFile, config.PhraseSize},
  };
  for (const auto& [file, size] : inOrder)
    if (auto loaded = ctx.LoadFont(file, size); !loaded) return loaded;
  return {};
}

}  // namespace play::font
