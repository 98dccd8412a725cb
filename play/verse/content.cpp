/*
 * Small helpers for content: a text lookup by language, and checks that a verse id or a content
 * path stays a plain name inside its folder.
 */
#include "play/verse/content.hpp"

#include "core/low/text.hpp"

namespace play::verse {

std::string textIn(const TextByLang& texts, const std::string& langId) {
  const auto found = texts.find(langId);
  // A missing language yields an empty text; there is no fallback to another language.
  return found == texts.end() ? std::string() : found->second;
}

bool isFolderName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

core::low::Status checkVerseId(const std::string& id) {
  if (!isFolderName(id)) return core::low::fail("Verse id '" + id + "' is not a folder name");
  // Ids are written into the saved selection and progress, which must read back the same.
  if (!core::low::IsUtf8(id)) return core::low::fail("Verse id '" + core::low::ShowUtf8(id) + "' is not valid UTF-8");
  return {};
}

bool isInsideFolder(std::string_view name) {
  // Only a leading slash counts as absolute; an empty name passes.
  if (name.starts_with('/')) return false;
  while (!name.empty()) {
    const auto slash = name.find('/');
    // Each component between slashes is tested: for "a/../b" the second component ".." returns
    // false. For "a/" the rest becomes empty after "a" and the name passes.
    if (name.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace play::verse
