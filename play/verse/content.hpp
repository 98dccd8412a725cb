#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/low/error.hpp"

namespace core {
class Context;
namespace video {
class Animage;
}
namespace audio {
class Sound;
}
}  // namespace core

namespace play::verse {

// A text by language: language id -> text.
using TextByLang = std::map<std::string, std::string>;

// The text for `langId`, or "" when the map has none.
std::string textIn(const TextByLang& texts, const std::string& langId);

// The accepted content formats.
inline const std::set<std::string> FORMATS{"glimmerstray1"};

// A verse's description, from "verse.json".
struct VerseInfo {
  std::string Id;                          // the verse's folder name
  core::video::Animage* Pic = nullptr;     // "picture.png", owned by the engine
  TextByLang Title;
  TextByLang Descript;
  std::string Version;
  std::string Date;
  std::string Authors;
  std::vector<std::string> Languages;
  std::string Comments;
  std::string Format;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Id", self.Id);
    visit("Title", self.Title);
    visit("Descript", self.Descript);
    visit("Version", self.Version);
    visit("Date", self.Date);
    visit("Authors", self.Authors);
    visit("Languages", self.Languages);
    visit("Comments", self.Comments);
    visit("Format", self.Format);
  }
};

// A place's description, from "place.json".
struct PlaceInfo {
  std::string Id;  // the place folder's name from its fourth character on
  TextByLang Title;
  std::map<std::string, std::string> HexColor2Thing;  // zone colour -> thing id
  std::string Cinema;
  std::string Ambient;
  std::string Music;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Id", self.Id);
    visit("Title", self.Title);
    visit("HexColor2Thing", self.HexColor2Thing);
    visit("Cinema", self.Cinema);
    visit("Ambient", self.Ambient);
    visit("Music", self.Music);
  }
};

// The text shown once a thing was given to a phrase.
struct Complete {
  std::string Thing;
  TextByLang Content;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Thing", self.Thing);
    visit("Content", self.Content);
  }
};

// One phrase of a portal's dialogue; the first complete names its answer.
struct Phrase {
  TextByLang Content;
  std::vector<Complete> Completes;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Content", self.Content);
    visit("Completes", self.Completes);
  }
};

// A portal, from one file of a place's "portals" folder.
struct Portal {
  std::string Id;  // the file name without its last five characters
  std::string Destination;
  std::string HexColor;
  std::array<std::int64_t, 2> RectCenter{};  // x, y in the clip's pixels
  std::int64_t RectWidth = 0;                // negative: a plain cross-fade
  std::vector<Phrase> Phrases;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Id", self.Id);
    visit("Destination", self.Destination);
    visit("HexColor", self.HexColor);
    visit("RectCenter", self.RectCenter);
    visit("RectWidth", self.RectWidth);
    visit("Phrases", self.Phrases);
  }
};

// A label at the first pixel of a portal or thing zone; (sx, sy) is its
// top-left corner relative to the screen centre.
struct ZoneLabel {
  std::int64_t sx = 0;
  std::int64_t sy = 0;
  std::string id;
  std::string text;
};

// A loaded place; the pictures are owned by the engine.
struct Place {
  PlaceInfo Info;
  core::video::Animage* PicHere = nullptr;
  core::video::Animage* PicThere = nullptr;
  std::vector<Portal> Portals;  // in the listing order of "portals"
  core::video::Animage* PicZones = nullptr;
  std::vector<ZoneLabel> PortalLabels;
  std::vector<ZoneLabel> ThingLabels;
};

// One element of "things.json".
struct ThingInfo {
  std::string Id;
  TextByLang Title;
  std::string Pic;  // path of the picture below "things"

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Id", self.Id);
    visit("Title", self.Title);
    visit("Pic", self.Pic);
  }
};

// A loaded thing; the picture is owned by the engine.
struct Thing {
  ThingInfo Info;
  core::video::Animage* Pic = nullptr;
};

// A loaded and checked verse. Circles 0..k-1 (k >= 1) each hold their places
// in slots by place number; place, portal and thing ids are unique and every
// portal leads to a place of the verse.
struct Verse {
  VerseInfo Info;
  std::vector<std::vector<std::unique_ptr<Place>>> Places;  // [circle][place number - 1]
  core::video::Animage* HiddenPlacePic = nullptr;
  std::vector<std::unique_ptr<Thing>> Things;  // in the order of "things.json"
  std::map<std::string, Thing*> ThingId2Thing;
  std::map<std::string, std::string> PlaceId2Path;  // folder of each place, ending in "/"
  std::map<std::string, Place*> PlaceId2Place;
  std::map<std::string, std::int64_t> PlaceId2Circle;
  std::vector<core::audio::Sound*> PortalLoopSounds;  // null entries while sound is muted
  std::vector<core::audio::Sound*> PortalOpenSounds;

  // Fills every place's PortalLabels and ThingLabels from its zone map, fitted
  // to the window and captioned in the configured language. Never fails.
  core::low::Status buildZoneLabels(core::Context& ctx);
};

// Whether `name` names one entry of a folder: not empty, not "." or "..", no "/".
bool isFolderName(std::string_view name);

// Whether `id` names one entry of a folder, as isFolderName, in UTF-8.
// Errors: "Verse id '" + id + "' is not a folder name"; "Verse id '" + id +
// "' is not valid UTF-8", with the stray bytes shown as \xNN.
core::low::Status checkVerseId(const std::string& id);

// Whether a content name stays inside the folder it is joined onto: not
// absolute and without a ".." component; sub-folders are fine.
bool isInsideFolder(std::string_view name);

}  // namespace play::verse
