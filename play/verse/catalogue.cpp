/*
 * Lists the entries of "verses" and loads each one's description through loadVerseInfo. The first
 * entry that fails stops the scan, so one bad folder fails the whole catalogue.
 */
#include "play/verse/catalogue.hpp"

#include "core/low/folder.hpp"
#include "play/verse/loader.hpp"

namespace play::verse {

namespace low = core::low;

namespace {
constexpr const char* kVersesFolder = "verses";
}

low::Result<std::vector<VerseInfo>> LoadAllVerseInfos(core::Context& ctx) {
  low::Folder verses(kVersesFolder);
  if (!verses.isOpen()) return low::fail(std::string("Cannot open 'verses': ") + verses.openError());
  auto names = verses.names();
  if (!names) return low::fail(std::move(names.error()), "Cannot get verses' dirnames: ");
  // An empty folder is an error rather than an empty list, so a successful result always holds at
  // least one verse.
  if (names->empty()) return low::fail("No verse dirs found in 'verses'");

  std::vector<VerseInfo> infos;
  for (const auto& name : *names) {
    const std::string path = std::string(kVersesFolder) + "/" + name;
    auto folder = low::IsFolder(path);
    if (!folder) return low::fail(std::move(folder.error()), "Cannot open '" + path + "': ");
    // A plain file among the entries fails the listing instead of being skipped.
    if (!*folder) return low::fail("'" + path + "' is not a dir");
    auto info = loadVerseInfo(ctx, name);
    if (!info) return low::fail(std::move(info.error()), "Cannot get verse '" + name + "' info: ");
    infos.push_back(std::move(*info));
  }
  return infos;
}

}  // namespace play::verse
