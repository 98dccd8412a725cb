/*
 * Keeps a visit's progress in four JSON files under states/<verse id>/: the current place, the
 * found places, the opened portals and the acquired things. Loading first creates a starting state
 * when the folder is missing, then clears and decodes each file, checking ids against the verse.
 * Saving writes the current place last and builds a first folder under a fresh name before
 * committing it. circleAccessible answers from the found places alone.
 */
#include "core/low/files.hpp"
#include "core/low/folder.hpp"
#include "core/low/json.hpp"
#include "play/verse/local.hpp"

namespace play::verse {

namespace low = core::low;

namespace {

constexpr const char* kStates = "states";
constexpr unsigned kFolderMode = 0775;
constexpr const char* kPlaceFile = "place.json";
constexpr const char* kPlacesFile = "places.json";
constexpr const char* kPortalsFile = "portals.json";
constexpr const char* kThingsFile = "things.json";

constexpr const char* kNoVerse = "Verse hasn't been loaded.";

std::string stateFolder(const Verse& verse) { return std::string(kStates) + "/" + verse.Info.Id; }

}  // namespace

void Local::clearVerseState() {
  Place.clear();
  Places.clear();
  Portals.clear();
  Things.clear();
  ThingsHashed.clear();
}

low::Status Local::resetVerseState() {
  if (!Verse || Verse->Places.empty()) return low::fail(kNoVerse);
  // A new visit starts at the first place of the last circle, which is also the only found place.
  Place = Verse->Places.back().front()->Info.Id;
  Places = {Place};
  Portals.clear();
  Things.clear();
  ThingsHashed.clear();
  return {};
}

low::Status Local::loadVerseState() {
  if (!Verse) return low::fail(std::string("Cannot reset verse state: ") + kNoVerse);
  if (auto checked = checkVerseId(Verse->Info.Id); !checked) return checked;
  const std::string dir = stateFolder(*Verse) + "/";
  {
    // Only a folder that is not there starts afresh: any other failure could
    // hide real progress, which a fresh one would overwrite.
    low::Folder existing(dir);
    if (!existing.isOpen()) {
      if (!existing.missing()) return low::fail("Cannot open dir '" + dir + "': " + existing.openError());
      // A missing folder gets the starting state saved, and loading then goes on to read back what
      // was just written.
      if (auto reset = resetVerseState(); !reset) return low::fail(std::move(reset.error()), "Cannot reset verse state: ");
      if (auto saved = saveVerseState(); !saved) return low::fail(std::move(saved.error()), "Cannot save initial state: ");
    }
  }

  // A failure below returns with the fields decoded so far and the rest left empty.
  clearVerseState();
  auto decode = [&dir](const char* file, auto& target) -> low::Status {
    const std::string path = dir + file;
    if (auto decoded = low::DecodeJSON(path, target); !decoded)
      return low::fail(std::move(decoded.error()), "Cannot decode '" + path + "': ");
    return {};
  };

  if (auto read = decode(kPlaceFile, Place); !read) return read;
  // The current place is checked before the found places are read, so an unknown one fails first.
  if (!Verse->PlaceId2Place.contains(Place)) return low::fail("Current place doesn't exist in verse: '" + Place + "'");

  std::vector<std::string> found;
  if (auto read = decode(kPlacesFile, found); !read) return read;
  for (const auto& id : found) {
    if (!Verse->PlaceId2Place.contains(id)) return low::fail("Found place doesn't exist in verse: '" + id + "'");
    // Duplicate ids in the file collapse in the set.
    Places.insert(id);
  }
  if (!Places.contains(Place)) return low::fail("Current place is not found: '" + Place + "'");

  // Opened portals are kept as they are, also ids the verse does not have.
  if (auto read = decode(kPortalsFile, Portals); !read) return read;

  if (auto read = decode(kThingsFile, Things); !read) return read;
  for (const auto& id : Things) {
    if (!Verse->ThingId2Thing.contains(id)) return low::fail("Acquired thing doesn't exist in verse: '" + id + "'");
    // Things keeps the file's order and any repeats; ThingsHashed holds each id once for lookups.
    ThingsHashed.insert(id);
  }
  return {};
}

low::Status Local::saveVerseState() {
  if (!Verse) return low::fail(kNoVerse);
  if (auto checked = checkVerseId(Verse->Info.Id); !checked) return checked;
  // A saved state must load again, and loading wants the current place found.
  if (Verse->PlaceId2Place.contains(Place)) Places.insert(Place);

  const std::string folder = stateFolder(*Verse);
  const std::string dir = folder + "/";
  // The current place goes last: a save cut short after any file still names
  // a place among the found ones.
  auto writeFiles = [&](const std::string& into) -> low::Status {
    auto write = [&](const char* file, const auto& value) -> low::Status {
      if (auto written = low::EncodeJSON(into + "/" + file, value); !written)
        return low::fail(std::move(written.error()), "Cannot encode '" + dir + file + "': ");
      return {};
    };
    if (auto w = write(kPlacesFile, Places); !w) return w;
    if (auto w = write(kPortalsFile, Portals); !w) return w;
    if (auto w = write(kThingsFile, Things); !w) return w;
    return write(kPlaceFile, Place);
  };

  // A failed check counts like a missing folder and leads to the fresh-folder path.
  auto exists = low::IsFolder(folder);
  if (exists && *exists) return writeFiles(folder);

  // A first save fills the folder under a fresh name, so no half-written
  // state folder is ever seen under its own.
  auto fresh = low::FreshFolder::Make(folder, kFolderMode);
  if (!fresh) return low::fail(std::move(fresh.error()), "Cannot create dir '" + dir + "': ");
  if (auto written = writeFiles(fresh->Path()); !written) return written;
  if (auto placed = fresh->Commit(); !placed)
    return low::fail(std::move(placed.error()), "Cannot create dir '" + dir + "': ");
  return {};
}

low::Result<bool> Local::circleAccessible(std::int64_t c) const {
  if (!Verse) return low::fail("Verse hasn't been loaded");
  // Negative or too large indices fail rather than answer false.
  if (c < 0 || c >= static_cast<std::int64_t>(Verse->Places.size()))
    return low::fail("No circle with index " + std::to_string(c));
  // A circle is open when every place of every later circle is found. With three circles, c = 0
  // needs all of circles 1 and 2, while c = 2, the last, is always open.
  for (std::size_t circle = static_cast<std::size_t>(c) + 1; circle < Verse->Places.size(); ++circle) {
    for (const auto& place : Verse->Places[circle]) {
      if (!Places.contains(place->Info.Id)) return false;
    }
  }
  return true;
}

}  // namespace play::verse
