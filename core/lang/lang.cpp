#include "core/lang/lang.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/low/json.hpp"

namespace core::lang {

namespace {

const std::string kLangsDir = "langs/";
const std::string kNativesFile = "langs/natives.json";
const std::string kDefaultLang = "eng";

enum class Folder { Missing, NotDir, Dir };

// An id with a path separator or a dot entry would name a folder outside
// "langs", and one with a NUL byte would be cut short there by the file
// system; such a folder counts as missing, as does one whose status cannot be read.
Folder queryFolder(const std::string& id, const std::string& dir) {
  if (id.find_first_of(std::string_view("/\0", 2)) != std::string::npos || id == "." || id == "..")
    return Folder::Missing;
  std::error_code err;
  const auto status = std::filesystem::status(dir, err);
  if (err || !std::filesystem::exists(status)) return Folder::Missing;
  return std::filesystem::is_directory(status) ? Folder::Dir : Folder::NotDir;
}

}  // namespace

low::Result<Context> Init(const config::Config& config) {
  Context lang;
  if (auto read = low::DecodeJSON(kNativesFile, lang.natives_); !read)
    return low::fail(std::move(read.error()), "Cannot load native language names from '" + kNativesFile + "': ");

  lang.langId_ = lang.langFoundId_ = config.Lang;
  for (;;) {
    const std::string dir = kLangsDir + lang.langFoundId_;
    switch (queryFolder(lang.langFoundId_, dir)) {
      case Folder::Dir:
        return lang;
      case Folder::NotDir:
        // A file in the folder's place is a broken install, not a missing language.
        return low::fail("'" + dir + "' is not a dir");
      case Folder::Missing:
        if (lang.langFoundId_ != kDefaultLang) {
          lang.langFoundId_ = kDefaultLang;
          continue;
        }
        if (lang.langId_ == kDefaultLang)
          return low::fail("Cannot open '" + dir + "' with requested (and default) locales");
        return low::fail("Cannot open neither '" + kLangsDir + lang.langId_ + "' with requested locales, nor '" + dir +
                         "' with default locales");
    }
  }
}

low::Status Context::AddFile(const std::string& fname) {
  const std::string path = FullDir() + "/" + fname;
  // Read into a fresh map first, so a failing file merges nothing.
  Table added;
  if (auto read = low::DecodeJSON(path, added); !read)
    return low::fail(std::move(read.error()), "Cannot load locales from '" + path + "': ");
  for (auto& [key, text] : added) idtostr_.insert_or_assign(key, std::move(text));
  return {};
}

std::string Context::Get(const std::string& id) const {
  const auto found = idtostr_.find(id);
  return found == idtostr_.end() ? std::string() : found->second;
}

std::string Context::Native(const std::string& langId) const {
  const auto found = natives_.find(langId);
  return found == natives_.end() ? std::string() : found->second;
}

std::string Context::FullDir() const { return kLangsDir + langFoundId_; }

}  // namespace core::lang
