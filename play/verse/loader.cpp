/*
 * Loads a verse from its folder under "verses" in a fixed order. First come the description and
 * its picture, then circle folders 0, 1, ... with each place's pictures and portals. Next it
 * checks that every portal leads to a known place, and then loads the hidden-place picture, the
 * things, the two portal sound folders and, last, the zone labels. Each step ends the load at its
 * first failure with a message naming the path involved. Place, portal and thing ids are checked
 * for duplicates as they are added.
 */
#include "play/verse/loader.hpp"

#include <optional>
#include <utility>

#include "core/context.hpp"
#include "core/low/folder.hpp"
#include "core/low/json.hpp"
#include "core/low/text.hpp"

namespace play::verse {

namespace low = core::low;

namespace {

constexpr const char* kVerses = "verses/";
constexpr const char* kVerseFile = "verse.json";
constexpr const char* kVersePicture = "picture.png";
constexpr const char* kPlaces = "places";
constexpr const char* kHiddenPicture = "hidden.png";
constexpr const char* kPlaceFile = "place.json";
constexpr const char* kHerePicture = "here.png";
constexpr const char* kTherePicture = "there.png";
constexpr const char* kZonesPicture = "zones.png";
constexpr const char* kPortals = "portals/";
constexpr const char* kThingsFile = "things.json";
constexpr const char* kThings = "things";
constexpr const char* kSounds = "sounds";
// A portal file's name is its id followed by five characters, ".json".
constexpr std::size_t kPortalSuffixLength = 5;

constexpr double kVersePicRate = 1.0 / 3;
constexpr double kHerePicRate = 0.5;
constexpr std::int64_t kForever = -1;

// The record of portal paths, one for the whole verse: portal id -> file path.
using PortalPaths = std::map<std::string, std::string>;

low::Status loadPortals(const std::string& placeFolder, Place& place, PortalPaths& portalPaths) {
  const std::string folder = placeFolder + kPortals;
  low::Folder dir(folder);
  if (!dir.isOpen()) {
    // Portals are optional: a missing folder leaves the place without any, but a folder that
    // exists and is empty is an error.
    if (dir.missing()) return {};
    return low::fail("Cannot open portals dir '" + folder + "': " + dir.openError());
  }
  auto names = dir.names();
  if (!names) return low::fail(std::move(names.error()), "Cannot get filenames in '" + folder + "': ");
  if (names->empty()) return low::fail("Portal dir exists, but has no portal defs: '" + folder + "'");

  // Sized first so each portal decodes in place at its listing index, which keeps Portals in
  // listing order.
  place.Portals.resize(names->size());
  for (std::size_t i = 0; i < names->size(); ++i) {
    const std::string& name = (*names)[i];
    const std::string path = folder + name;
    Portal& portal = place.Portals[i];
    if (auto decoded = low::DecodeJSON(path, portal); !decoded)
      return low::fail(std::move(decoded.error()), "Cannot decode '" + path + "': ");
    // The id is written into the saved progress, which must read back the same.
    if (!low::IsUtf8(name)) return low::fail("Wrong filename of portal '" + low::ShowUtf8(path) + "': not valid UTF-8");
    // Lengths count UTF-8 characters, not bytes: "gate.json" has 9 characters, so the id is its
    // first 4, "gate".
    const std::size_t length = low::Utf8Length(name);
    if (length < kPortalSuffixLength)
      return low::fail("Wrong filename of portal '" + path + "': shorter than five characters");
    // The id from the file name replaces any Id the JSON gave.
    portal.Id = name.substr(0, low::Utf8PrefixBytes(name, length - kPortalSuffixLength));
    // One record spans the whole verse, so portal files with the same name in two places clash.
    const auto [earlier, added] = portalPaths.try_emplace(portal.Id, path);
    if (!added) return low::fail("Portal ID duplicate: '" + earlier->second + "' and '" + path + "'");
  }
  return {};
}

low::Status loadPlace(core::Context& ctx, Verse& verse, std::int64_t circle, const std::string& circleFolder,
                      const std::string& name, PortalPaths& portalPaths) {
  auto dirName = parsePlaceDirName(name);
  // The folder name gives the place number and id; a parse error passes on unchanged.
  if (!dirName) return std::unexpected(std::move(dirName.error()));
  auto& slots = verse.Places[static_cast<std::size_t>(circle)];
  const auto count = static_cast<std::int64_t>(slots.size());
  // Numbers run from 1 to the circle's entry count, and duplicates are rejected below, so a circle
  // of three folders must use 1, 2 and 3 once each.
  if (dirName->number < 1 || dirName->number > count)
    return low::fail("Wrong dirname of place '" + name + "': number " + std::to_string(dirName->number) +
                     " is outside 1 to " + std::to_string(count));
  auto& slot = slots[static_cast<std::size_t>(dirName->number - 1)];
  const std::string folder = circleFolder + name + "/";
  // A filled slot means an earlier folder used this number; that folder's path is found through
  // the earlier place's id.
  if (slot)
    return low::fail("Place number duplicate: '" + verse.PlaceId2Path[slot->Info.Id] + "' and '" + folder + "'");
  slot = std::make_unique<Place>();
  Place& place = *slot;

  const std::string infoPath = folder + kPlaceFile;
  // Decoding into an optional tells a JSON null apart from an object, so a null can be rejected
  // with its own message.
  std::optional<PlaceInfo> info;
  if (auto decoded = low::DecodeJSON(infoPath, info); !decoded)
    return low::fail(std::move(decoded.error()), "Cannot decode '" + infoPath + "': ");
  if (!info) return low::fail("Cannot decode '" + infoPath + "': null instead of an object");
  place.Info = std::move(*info);
  // The id comes from the folder name and overrides the JSON's Id.
  place.Info.Id = dirName->id;

  const std::string& id = place.Info.Id;
  // Ids must be unique across all circles, not only within one.
  if (const auto earlier = verse.PlaceId2Path.find(id); earlier != verse.PlaceId2Path.end())
    return low::fail("Place ID duplicate: '" + earlier->second + "' and '" + folder + "'");
  verse.PlaceId2Path[id] = folder;
  verse.PlaceId2Place[id] = &place;
  verse.PlaceId2Circle[id] = circle;

  auto here = ctx.LoadAnimage(folder + kHerePicture);
  if (!here) return low::fail(std::move(here.error()), "Cannot load here-picture at '" + folder + "': ");
  place.PicHere = *here;
  // Only the here-picture is started here; the there and zones pictures are loaded but not run.
  ctx.RunAnimage(place.PicHere, kHerePicRate, kForever);

  auto there = ctx.LoadAnimage(folder + kTherePicture);
  if (!there) return low::fail(std::move(there.error()), "Cannot load there-picture at '" + folder + "': ");
  place.PicThere = *there;

  auto zones = ctx.LoadAnimage(folder + kZonesPicture);
  if (!zones) return low::fail(std::move(zones.error()), "Cannot load zones picture at '" + folder + "': ");
  place.PicZones = *zones;

  // Portals load last, and their status is passed on unchanged.
  return loadPortals(folder, place, portalPaths);
}

// Reads circles 0, 1, ... until one cannot be opened because it is not there.
low::Status loadCircles(core::Context& ctx, Verse& verse, const std::string& vId, PortalPaths& portalPaths) {
  for (std::int64_t circle = 0;; ++circle) {
    const std::string folder = kVerses + vId + "/" + kPlaces + "/" + std::to_string(circle) + "/";
    low::Folder dir(folder);
    if (!dir.isOpen()) {
      // A missing circle folder ends the list without error, so the numbering must have no gaps:
      // with 0, 1 and 3 present, circle 3 is never read.
      if (dir.missing()) return {};
      return low::fail("Cannot open circle dir '" + folder + "': " + dir.openError());
    }
    auto names = dir.names();
    if (!names) return low::fail(std::move(names.error()), "Cannot get dir names in '" + folder + "': ");
    // A circle folder that exists and is empty is an error.
    if (names->empty()) return low::fail("Circle exists, but has no places: '" + folder + "'");
    // One empty slot per folder entry; loadPlace fills the slots by place number.
    verse.Places.emplace_back(names->size());
    for (const auto& name : *names) {
      if (auto loaded = loadPlace(ctx, verse, circle, folder, name, portalPaths); !loaded) return loaded;
    }
  }
}

low::Status loadThings(core::Context& ctx, Verse& verse, const std::string& vId) {
  const std::string folder = kVerses + vId + "/" + kThings + "/";
  std::vector<ThingInfo> infos;
  if (auto decoded = low::DecodeJSON(folder + kThingsFile, infos); !decoded)
    return low::fail(std::move(decoded.error()), "Cannot decode json: ");
  // Sized to the list so each thing lands at its index, keeping the order of "things.json".
  verse.Things.resize(infos.size());
  for (std::size_t i = 0; i < infos.size(); ++i) {
    auto thing = std::make_unique<Thing>();
    thing->Info = std::move(infos[i]);
    // Picture paths are relative to the things folder and may use sub-folders, but may not climb
    // out of it.
    if (!isInsideFolder(thing->Info.Pic))
      return low::fail("Cannot load thing image: '" + thing->Info.Pic + "' leaves the things folder");
    auto pic = ctx.LoadAnimage(folder + thing->Info.Pic);
    if (!pic) return low::fail(std::move(pic.error()), "Cannot load thing image: ");
    thing->Pic = *pic;
    // The map keeps the raw pointer; moving the unique_ptr into Things just after leaves the thing
    // at the same address.
    const auto [at, added] = verse.ThingId2Thing.try_emplace(thing->Info.Id, thing.get());
    if (!added) return low::fail("Thing ID duplicate: '" + thing->Info.Id + "'");
    verse.Things[i] = std::move(thing);
  }
  return {};
}

// One of the two portal sound folders with the openings of its messages.
struct PortalSoundFolder {
  const char* path;        // below the verse's "sounds/"
  const char* cannotOpen;  // + folder + "'"
  const char* cannotLoad;  // + folder + name + "'"
};
constexpr PortalSoundFolder kLoopSounds{"portals/loop", "Cannot open portal loop sounds dir '",
                                        "Cannot load portal sound loop from '"};
constexpr PortalSoundFolder kOpenSounds{"portals/open", "Cannot open portal open sounds dir '",
                                        "Cannot load portal open sound from '"};

// Loads every entry of one portal sound folder; these messages carry no cause.
low::Status loadPortalSounds(core::Context& ctx, const std::string& soundsFolder, const PortalSoundFolder& kind,
                             std::vector<core::audio::Sound*>& sounds) {
  const std::string folder = soundsFolder + kind.path + "/";
  low::Folder dir(folder);
  // Unlike the portals and circles folders, a missing sound folder is an error, so both folders
  // must exist.
  if (!dir.isOpen()) return low::fail(kind.cannotOpen + folder + "'");
  auto names = dir.names();
  if (!names) return low::fail("Cannot get filenames in '" + folder + "'");
  // Every entry is loaded as a sound, in listing order; an empty folder yields no sounds.
  for (const auto& name : *names) {
    auto sound = ctx.LoadSound(folder + name);
    if (!sound) return low::fail(kind.cannotLoad + folder + name + "'");
    sounds.push_back(*sound);
  }
  return {};
}

}  // namespace

low::Result<VerseInfo> loadVerseInfo(core::Context& ctx, const std::string& vId) {
  // The id is checked before it is joined into any path.
  if (auto checked = checkVerseId(vId); !checked) return std::unexpected(std::move(checked.error()));
  VerseInfo info;
  const std::string path = kVerses + vId + "/" + kVerseFile;
  if (auto decoded = low::DecodeJSON(path, info); !decoded)
    return low::fail(std::move(decoded.error()), "Cannot decode '" + path + "': ");
  // The folder name becomes the id, whatever "verse.json" says.
  info.Id = vId;
  auto pic = ctx.LoadAnimage(kVerses + vId + "/" + kVersePicture);
  if (!pic) return low::fail(std::move(pic.error()), "Cannot load verse picture: ");
  info.Pic = *pic;
  ctx.RunAnimage(info.Pic, kVersePicRate, kForever);
  return info;
}

low::Result<std::unique_ptr<Verse>> loadVerse(core::Context& ctx, const std::string& vId) {
  auto verse = std::make_unique<Verse>();
  auto info = loadVerseInfo(ctx, vId);
  if (!info) return low::fail(std::move(info.error()), "Cannot get verse '" + vId + "' info: ");
  verse->Info = std::move(*info);
  if (!FORMATS.contains(verse->Info.Format)) return low::fail("Format '" + verse->Info.Format + "' is unknown");

  PortalPaths portalPaths;
  // Loading the circles fills Places and the three place maps that the checks below rely on.
  if (auto circles = loadCircles(ctx, *verse, vId, portalPaths); !circles) return std::unexpected(circles.error());
  // Empty Places means folder "0" is missing, since loadCircles stops at the first missing number.
  if (verse->Places.empty())
    return low::fail("No circle dirs ('0', '1', ...) found in '" + std::string(kVerses) + vId + "/" + kPlaces +
                     "' or enumeration doesn't start from 0");

  // Destinations are checked only after all circles load, because a portal may lead to a place in
  // a later circle.
  for (const auto& circle : verse->Places) {
    for (const auto& place : circle) {
      for (const auto& portal : place->Portals) {
        if (!verse->PlaceId2Place.contains(portal.Destination))
          return low::fail("Destination place '" + portal.Destination + "' of portal '" + portalPaths[portal.Id] +
                           "' doesn't exist in verse");
      }
    }
  }

  // The hidden-place picture sits in the "places" folder itself, beside the circle folders.
  auto hidden = ctx.LoadAnimage(kVerses + vId + "/" + kPlaces + "/" + kHiddenPicture);
  if (!hidden) return low::fail(std::move(hidden.error()), "Cannot load hidden place picture: ");
  verse->HiddenPlacePic = *hidden;

  if (auto things = loadThings(ctx, *verse, vId); !things) return std::unexpected(things.error());

  const std::string sounds = kVerses + vId + "/" + kSounds + "/";
  if (auto loops = loadPortalSounds(ctx, sounds, kLoopSounds, verse->PortalLoopSounds); !loops)
    return std::unexpected(loops.error());
  if (auto opens = loadPortalSounds(ctx, sounds, kOpenSounds, verse->PortalOpenSounds); !opens)
    return std::unexpected(opens.error());

  // Labels are built last, once every place's zone picture is loaded.
  if (auto labels = verse->buildZoneLabels(ctx); !labels)
    return low::fail(std::move(labels.error()), "Cannot build zone labels: ");
  return verse;
}

}  // namespace play::verse
