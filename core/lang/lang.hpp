#pragma once

#include <string>
#include <unordered_map>

#include "core/config/config.hpp"
#include "core/low/error.hpp"

namespace core::lang {

// The words of the configured language: the native names of all languages,
// the language folder under "langs" chosen at start-up, and the string table
// of the running play. All paths are relative to the working folder.
class Context {
 public:
  using Table = std::unordered_map<std::string, std::string>;

  // Merges the string table file `fname` of the language folder into the
  // table; a key already there takes the file's text. Errors: "Cannot load
  // locales from '<path>': " + the reading error; nothing of the file is merged.
  low::Status AddFile(const std::string& fname);
  // The text of `id` in the table; empty when the key is not there.
  std::string Get(const std::string& id) const;
  // The configured language id, also when its folder was missing.
  std::string LangId() const { return langId_; }
  // The native name of language `langId`; empty when unknown.
  std::string Native(const std::string& langId) const;
  // The language folder in use, "langs/" + id, without a closing slash.
  std::string FullDir() const;
  // Empties the table; the ids and native names stay.
  void Clean() { idtostr_ = Table{}; }

 private:
  friend low::Result<Context> Init(const config::Config& config);

  Table natives_;
  std::string langId_;
  std::string langFoundId_;
  Table idtostr_;
};

// Reads the native names from "langs/natives.json" and chooses the folder of
// the settings' `Lang`, or "langs/eng" when that folder is missing; an id that
// would lead outside "langs" counts as missing. The table starts empty.
// Errors: "Cannot load native language names from 'langs/natives.json': " +
// the reading error; "Cannot open 'langs/eng' with requested (and default)
// locales" or "Cannot open neither 'langs/<Lang>' with requested locales, nor
// 'langs/eng' with default locales" when no folder is found; "'<dir>' is not
// a dir" when the configured path is something else (no fallback then).
low::Result<Context> Init(const config::Config& config);

}  // namespace core::lang
