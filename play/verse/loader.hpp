#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/low/error.hpp"
#include "play/verse/content.hpp"

namespace play::verse {

// Reads "verses/<vId>/verse.json" and loads and starts "picture.png".
// Errors: "Verse id '<vId>' is not a folder name", "Cannot decode '<path>': "
// + cause, "Cannot load verse picture: " + cause.
core::low::Result<VerseInfo> loadVerseInfo(core::Context& ctx, const std::string& vId);

// Reads and checks the whole verse "verses/<vId>": description, circles of
// places with their pictures and portals, things, portal sounds, zone labels.
// The first failure ends the load with its message and no verse is returned;
// what was loaded until then stays with the engine until its cleanup.
core::low::Result<std::unique_ptr<Verse>> loadVerse(core::Context& ctx, const std::string& vId);

// A place folder's name in UTF-8: two characters of place number, one free
// character, then the place id (possibly empty).
struct PlaceDirName {
  std::int64_t number = 0;
  std::string id;
};
// Errors: "Wrong dirname of place '<name>': " + "not valid UTF-8" (stray bytes
// shown as \xNN), "shorter than three characters" or the number parser's text.
core::low::Result<PlaceDirName> parsePlaceDirName(const std::string& name);

// A strict decimal integer: an optional sign, then digits only.
// Errors: "'<text>' is not a decimal number".
core::low::Result<std::int64_t> parseDecimal(std::string_view text);

}  // namespace play::verse
