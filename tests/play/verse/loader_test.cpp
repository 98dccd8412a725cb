/*
 * Checks that loadVerse builds a whole verse from the fixture's generated "alpha" folder, and that
 * each damaged copy of that folder ends the load with one exact error text. VerseFixture supplies
 * the context, start, freshVerses and listed. The table test runs every case the same way: it
 * rebuilds the folder, applies one change, loads, and compares the error text. It then calls
 * ctx->Clean(), so every case starts from the same folder. A case whose message is empty must load
 * instead, and it may inspect the result with its own check.
 */
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/video/animage.hpp"
#include "play/verse/loader.hpp"
#include "verse_fixture.hpp"

namespace fs = std::filesystem;
namespace verse = play::verse;
using testing_support::writeFile;

namespace {

// Every path is relative to the test's working folder and ends in a slash, so file names can be
// appended directly; kGate is place "gate" in circle 0 and kHall is place "hall" in circle 1.
const std::string kAlpha = "verses/alpha/";
const std::string kGate = kAlpha + "places/0/01_gate/";
const std::string kHall = kAlpha + "places/1/01_hall/";

// Renders each label as "(sx,sy id 'text')" and joins them in list order with no separator, so a
// whole list compares with one EXPECT_EQ, its order included, and an empty list gives "".
std::string labels(const std::vector<verse::ZoneLabel>& list) {
  std::string text;
  for (const auto& l : list)
    text += "(" + std::to_string(l.sx) + "," + std::to_string(l.sy) + " " + l.id + " '" + l.text + "')";
  return text;
}

using VerseLoader = VerseFixture;

// Loads the untouched generated verse and checks its info, its circle layout and id maps, portals,
// things, the animations started at load, sounds and label positions.
TEST_F(VerseLoader, GeneratedVerseLoadsWhole) {
  auto loaded = verse::loadVerse(*ctx, "alpha");
  // ASSERT stops the test before the result is dereferenced; the error text is only read when the
  // load failed.
  ASSERT_TRUE(loaded) << loaded.error().text;
  const verse::Verse& v = **loaded;

  EXPECT_EQ(v.Info.Id, "alpha");
  EXPECT_EQ(v.Info.Format, "glimmerstray1");
  EXPECT_EQ(v.Info.Languages, (std::vector<std::string>{"eng", "fra"}));
  EXPECT_EQ(verse::textIn(v.Info.Title, "eng"), "Alpha");
  ASSERT_NE(v.Info.Pic, nullptr);
  EXPECT_EQ(v.Info.Pic->W0(), 8);

  // The circle folders 0 and 1 become Places[0] and Places[1], with one place and two places
  // respectively, ordered by the number in front of each place folder.
  ASSERT_EQ(v.Places.size(), 2u);
  ASSERT_EQ(v.Places[0].size(), 1u);
  ASSERT_EQ(v.Places[1].size(), 2u);
  EXPECT_EQ(v.Places[0][0]->Info.Id, "gate");
  EXPECT_EQ(v.Places[1][0]->Info.Id, "hall");
  EXPECT_EQ(v.Places[1][1]->Info.Id, "yard");
  EXPECT_EQ(v.PlaceId2Circle.at("yard"), 1);
  EXPECT_EQ(v.PlaceId2Path.at("hall"), kHall);
  // PlaceId2Place holds plain pointers to the places owned by Places, so it is compared against
  // get() of the owning pointer.
  EXPECT_EQ(v.PlaceId2Place.at("gate"), v.Places[0][0].get());
  EXPECT_EQ(v.Places[1][0]->Info.Cinema, "hall.mp4");
  ASSERT_NE(v.HiddenPlacePic, nullptr);
  EXPECT_EQ(v.HiddenPlacePic->W0(), 4);

  const verse::Place& yard = *v.Places[1][1];
  ASSERT_EQ(yard.Portals.size(), 2u);
  std::set<std::string> yardPortals;
  // Collecting the ids into a set makes the check independent of the order in which the portal
  // files are read.
  for (const auto& p : yard.Portals) yardPortals.insert(p.Id);
  EXPECT_EQ(yardPortals, (std::set<std::string>{"yard_gate", "yard_hall"}));
  const verse::Portal& hallYard = v.Places[1][0]->Portals.at(0);
  EXPECT_EQ(hallYard.Id, "hall_yard");
  EXPECT_EQ(hallYard.Destination, "yard");
  EXPECT_EQ(hallYard.RectCenter, (std::array<std::int64_t, 2>{22, 3}));
  EXPECT_EQ(hallYard.RectWidth, 6);
  // Only yard_hall is inspected: its single phrase completes with the thing "key".
  for (const auto& p : yard.Portals) {
    if (p.Id != "yard_hall") continue;
    ASSERT_EQ(p.Phrases.size(), 1u);
    EXPECT_EQ(p.Phrases[0].Completes.at(0).Thing, "key");
  }

  ASSERT_EQ(v.Things.size(), 2u);
  EXPECT_EQ(v.Things[0]->Info.Id, "key");
  // Info.Pic keeps the picture path text, while Pic holds the loaded image, which is 3 wide.
  EXPECT_EQ(v.Things[1]->Info.Pic, "pics/lamp.png");
  EXPECT_EQ(v.Things[1]->Pic->W0(), 3);
  EXPECT_EQ(v.ThingId2Thing.at("lamp"), v.Things[1].get());

  // Started at load: the verse picture at 1/3 cycle per second and every
  // here-picture at 0.5, both for ever; the other pictures wait.
  EXPECT_DOUBLE_EQ(v.Info.Pic->rate, 1.0 / 3);
  EXPECT_EQ(v.Info.Pic->repeats, -1);
  for (const auto& circle : v.Places) {
    for (const auto& place : circle) {
      EXPECT_DOUBLE_EQ(place->PicHere->rate, 0.5) << place->Info.Id;
      EXPECT_EQ(place->PicHere->repeats, -1) << place->Info.Id;
      EXPECT_EQ(place->PicThere->rate, 0) << place->Info.Id;
      EXPECT_EQ(place->PicZones->rate, 0) << place->Info.Id;
    }
  }
  EXPECT_EQ(v.HiddenPlacePic->rate, 0);
  EXPECT_EQ(v.Things[0]->Pic->rate, 0);

  // Each sounds folder holds one file in the generated verse, so each list has one loaded entry.
  ASSERT_EQ(v.PortalLoopSounds.size(), 1u);
  EXPECT_NE(v.PortalLoopSounds[0], nullptr);
  ASSERT_EQ(v.PortalOpenSounds.size(), 1u);
  EXPECT_NE(v.PortalOpenSounds[0], nullptr);

  // Window 320 x 180 over 32 x 18 zone maps: scale 10, origin at the map's centre (16, 9).
  EXPECT_EQ(labels(v.Places[0][0]->PortalLabels), "(0,0 gate_hall 'Hall')");
  EXPECT_EQ(labels(v.Places[0][0]->ThingLabels), "");
  // Worked number: (40,-80) is the map offset (4,-8) from the centre (16,9) times 10, i.e. map
  // point (20,1).
  EXPECT_EQ(labels(v.Places[1][0]->PortalLabels), "(40,-80 hall_yard 'Yard')");
  EXPECT_EQ(labels(v.Places[1][0]->ThingLabels), "(-140,-60 key 'Key')");
  // yard's two portal labels come out in this fixed order, so the string also pins the order of
  // the list.
  EXPECT_EQ(labels(yard.PortalLabels), "(-150,-80 yard_hall 'Hall')(-80,-10 yard_gate 'Gate')");
  EXPECT_EQ(labels(yard.ThingLabels), "(140,80 lamp 'Lamp')");
}

// After start(true) the loader still counts a sound file it cannot decode, but it stores a null
// entry instead of failing.
TEST_F(VerseLoader, MutedSoundGivesEmptyEntriesWithoutReading) {
  ASSERT_TRUE(start(true));
  // Without start(true), this same file ends the load (see the "broken open sound" case).
  writeFile(kAlpha + "sounds/portals/open/broken.ogg", "not a sound");
  auto loaded = verse::loadVerse(*ctx, "alpha");
  ASSERT_TRUE(loaded) << loaded.error().text;
  EXPECT_EQ((*loaded)->PortalLoopSounds, (std::vector<core::audio::Sound*>{nullptr}));
  // One entry per file: the generated open sound plus broken.ogg.
  EXPECT_EQ((*loaded)->PortalOpenSounds.size(), 2u);
}

// Each broken variant of the generated verse, and the message that ends its load.
struct Broken {
  // Shown through SCOPED_TRACE and in failure messages.
  const char* name;
  // Damages the freshly generated folder in one way.
  std::function<void()> breakIt;
  // Computed only after breakIt has run, so it can depend on the damaged folder, as the duplicate
  // place number case does.
  std::function<std::string()> message;  // "" when the variant still loads
  // Left empty by most cases; it is run only when the variant loads.
  std::function<void(const verse::Verse&)> check = {};  // what a variant that loads holds
};

// Place 1 of circle 0; at() throws instead of reading past a shrunken layout.
const verse::Place& gateOf(const verse::Verse& v) { return *v.Places.at(0).at(0); }

std::function<std::string()> is(std::string text) {
  return [text] { return text; };
}

// Replaces only the first occurrence of `from`. The ASSERT returns from this helper only, so a
// missing `from` records a failure while the case goes on with the file unchanged.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = testing_support::readFile(path);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  writeFile(path, text.replace(at, from.size(), to));
}

// Copies only the four files of a place and not its portals folder; copy_file throws if a target
// already exists.
void copyPlace(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const char* file : {"place.json", "here.png", "there.png", "zones.png"}) fs::copy_file(from + file, to + file);
}

TEST_F(VerseLoader, BrokenVariantsEndWithTheirMessage) {
  const std::string places = kAlpha + "places/";
  // The system's error suffix that ends the message for a file that is missing.
  const std::string noDir = "': No such file or directory";
  const std::vector<Broken> cases = {
      {"unknown format", [] { replaceIn(kAlpha + "verse.json", "glimmerstray1", "glimmerstray2"); },
       is("Format 'glimmerstray2' is unknown")},
      {"no format", [] { replaceIn(kAlpha + "verse.json", R"("Format":"glimmerstray1")", R"("Form":1)"); },
       is("Format '' is unknown")},
      {"no verse.json", [] { fs::remove(kAlpha + "verse.json"); },
       is("Cannot get verse 'alpha' info: Cannot decode 'verses/alpha/verse.json': Cannot read json: open "
          "'verses/alpha/verse.json" + noDir)},
      {"no verse picture", [] { fs::remove(kAlpha + "picture.png"); },
       is("Cannot get verse 'alpha' info: Cannot load verse picture: Cannot open dir 'verses/alpha/picture'!")},
      {"circles start at 1", [=] { fs::rename(places + "0", places + "2"); },
       is("No circle dirs ('0', '1', ...) found in 'verses/alpha/places' or enumeration doesn't start from 0")},
      // Circle 3 repeats the id "hall": read, it would fail the load.
      {"a gap hides the circles above it", [=] { copyPlace(kGate, places + "3/01_hall/"); }, is(""),
       [](const verse::Verse& v) { EXPECT_EQ(v.Places.size(), 2u); }},
      {"circle path is a file", [=] { writeFile(places + "2", ""); }, is(""),
       [](const verse::Verse& v) { EXPECT_EQ(v.Places.size(), 2u); }},
      {"empty circle", [=] { fs::create_directories(places + "2"); },
       is("Circle exists, but has no places: 'verses/alpha/places/2/'")},
      {"circle cannot be opened", [=] { fs::create_directory_symlink("2", places + "2"); },
       is("Cannot open circle dir 'verses/alpha/places/2/': Too many levels of symbolic links")},
      {"stray file in a circle", [=] { writeFile(places + "1/.hidden", ""); },
       is("Wrong dirname of place '.hidden': '.h' is not a decimal number")},
      {"place folder name too short", [=] { fs::create_directories(places + "1/03"); },
       is("Wrong dirname of place '03': shorter than three characters")},
      {"place folder name of three characters gives the empty id", [=] {
         // "01_" has exactly three characters, so the id taken after the first three is empty.
         fs::rename(places + "0/01_gate", places + "0/01_");
         // yard_gate's destination has to follow the renamed id, or the load would stop at a
         // dangling destination.
         replaceIn(kAlpha + "places/1/02_yard/portals/yard_gate.json", R"("gate")", R"("")");
       },
       is(""),
       [](const verse::Verse& v) {
         EXPECT_EQ(gateOf(v).Info.Id, "");
         EXPECT_EQ(v.PlaceId2Path.at(""), "verses/alpha/places/0/01_/");
       }},
      {"place folder name cut by characters", [=] { fs::rename(places + "0/01_gate", places + "0/01\u00B7gate"); },
       is(""), [](const verse::Verse& v) { EXPECT_EQ(gateOf(v).Info.Id, "gate"); }},
      {"place folder name that is not UTF-8", [=] { fs::rename(places + "0/01_gate", places + "0/01_g\xE4te"); },
       is("Wrong dirname of place '01_g\\xE4te': not valid UTF-8")},
      {"place number beyond the circle", [=] { fs::rename(places + "1/02_yard", places + "1/05_yard"); },
       is("Wrong dirname of place '05_yard': number 5 is outside 1 to 2")},
      {"place number zero", [=] { fs::rename(places + "0/01_gate", places + "0/00_gate"); },
       is("Wrong dirname of place '00_gate': number 0 is outside 1 to 1")},
      {"place number twice", [=] { fs::rename(places + "1/02_yard", places + "1/01_yard"); },
       [=] {
         // The two folders appear in the message in the order the directory listing returns them,
         // so the expectation is built from listed() after the rename.
         const auto order = listed(places + "1");
         return "Place number duplicate: '" + places + "1/" + order[0] + "/' and '" + places + "1/" + order[1] + "/'";
       }},
      {"place id twice", [=] { copyPlace(kGate, places + "0/02_hall/"); },
       is("Place ID duplicate: 'verses/alpha/places/0/02_hall/' and 'verses/alpha/places/1/01_hall/'")},
      {"place.json null", [] { writeFile(kGate + "place.json", "null"); },
       is("Cannot decode 'verses/alpha/places/0/01_gate/place.json': null instead of an object")},
      {"no here picture", [] { fs::remove(kHall + "here.png"); },
       is("Cannot load here-picture at 'verses/alpha/places/1/01_hall/': Cannot open dir "
          "'verses/alpha/places/1/01_hall/here'!")},
      {"no there picture", [] { fs::remove(kHall + "there.png"); },
       is("Cannot load there-picture at 'verses/alpha/places/1/01_hall/': Cannot open dir "
          "'verses/alpha/places/1/01_hall/there'!")},
      {"no zones picture", [] { fs::remove(kHall + "zones.png"); },
       is("Cannot load zones picture at 'verses/alpha/places/1/01_hall/': Cannot open dir "
          "'verses/alpha/places/1/01_hall/zones'!")},
      {"empty portals folder", [] { fs::remove(kGate + "portals/gate_hall.json"); },
       is("Portal dir exists, but has no portal defs: 'verses/alpha/places/0/01_gate/portals/'")},
      {"portals folder cannot be opened", [] {
         // A symlink named portals that points to itself cannot be opened and gives the system's
         // "Too many levels of symbolic links".
         fs::remove_all(kGate + "portals");
         fs::create_directory_symlink("portals", kGate + "portals");
       },
       is("Cannot open portals dir 'verses/alpha/places/0/01_gate/portals/': Too many levels of symbolic links")},
      {"portals path is a file", [] {
         // A plain file where the portals folder would be is not an error: the place just has no
         // portals.
         fs::remove_all(kGate + "portals");
         writeFile(kGate + "portals", "");
       },
       is(""), [](const verse::Verse& v) { EXPECT_TRUE(gateOf(v).Portals.empty()); }},
      {"portal file name too short", [] { writeFile(kGate + "portals/x.js", R"({"Destination":"hall"})"); },
       is("Wrong filename of portal 'verses/alpha/places/0/01_gate/portals/x.js': shorter than five characters")},
      {"portal file name cut by characters", [] {
         // "·json" is five characters but more bytes, and the id keeps "gate→hall", so the name is
         // cut by characters, not bytes.
         fs::rename(kGate + "portals/gate_hall.json", kGate + "portals/gate\u2192hall\u00B7json");
       },
       is(""),
       [](const verse::Verse& v) {
         ASSERT_EQ(gateOf(v).Portals.size(), 1u);
         EXPECT_EQ(gateOf(v).Portals[0].Id, "gate\u2192hall");
       }},
      {"portal file name that is not UTF-8", [] {
         // 0xFF can never occur in UTF-8; the message shows it escaped as \xFF.
         fs::rename(kGate + "portals/gate_hall.json", kGate + "portals/gate\xFFhall.json");
       },
       is("Wrong filename of portal 'verses/alpha/places/0/01_gate/portals/gate\\xFFhall.json': not valid UTF-8")},
      {"portal id twice", [] { fs::copy_file(kHall + "portals/hall_yard.json", kGate + "portals/hall_yard.json"); },
       is("Portal ID duplicate: 'verses/alpha/places/0/01_gate/portals/hall_yard.json' and "
          "'verses/alpha/places/1/01_hall/portals/hall_yard.json'")},
      {"dangling destination", [] { replaceIn(kGate + "portals/gate_hall.json", R"("hall")", R"("cellar")"); },
       is("Destination place 'cellar' of portal 'verses/alpha/places/0/01_gate/portals/gate_hall.json' doesn't "
          "exist in verse")},
      {"portal file holding null", [] { writeFile(kGate + "portals/gate_hall.json", "null"); },
       is("Destination place '' of portal 'verses/alpha/places/0/01_gate/portals/gate_hall.json' doesn't exist in "
          "verse")},
      {"no hidden picture", [=] { fs::remove(places + "hidden.png"); },
       is("Cannot load hidden place picture: Cannot open dir 'verses/alpha/places/hidden'!")},
      {"no things.json", [] { fs::remove(kAlpha + "things/things.json"); },
       is("Cannot decode json: Cannot read json: open 'verses/alpha/things/things.json" + noDir)},
      {"no things at all", [] { writeFile(kAlpha + "things/things.json", "null"); }, is(""),
       [](const verse::Verse& v) {
         // A things.json holding null gives an empty list and an empty map instead of an error.
         EXPECT_TRUE(v.Things.empty());
         EXPECT_TRUE(v.ThingId2Thing.empty());
       }},
      {"thing id twice", [] {
         // Two entries with the same id, each with a valid picture, stop the load at the id check.
         writeFile(kAlpha + "things/things.json", R"([{"Id":"key","Pic":"key.png"},{"Id":"key","Pic":"key.png"}])");
       },
       is("Thing ID duplicate: 'key'")},
      {"missing thing picture before a repeated id", [] {
         // The error names the missing picture, not the repeated id, so the second entry's picture
         // is loaded before its id is compared.
         writeFile(kAlpha + "things/things.json", R"([{"Id":"key","Pic":"key.png"},{"Id":"key","Pic":"gone.png"}])");
       },
       is("Cannot load thing image: Cannot open dir 'verses/alpha/things/gone'!")},
      {"thing picture leaving its folder", [] {
         // Both a relative path climbing out of things/ and an absolute path are refused by the
         // same text.
         writeFile(kAlpha + "things/things.json", R"([{"Id":"key","Pic":"../picture.png"}])");
       },
       is("Cannot load thing image: '../picture.png' leaves the things folder")},
      {"thing picture by absolute path", [] {
         writeFile(kAlpha + "things/things.json", R"([{"Id":"key","Pic":"/etc/hostname"}])");
       },
       is("Cannot load thing image: '/etc/hostname' leaves the things folder")},
      {"no loop sounds folder", [] { fs::remove_all(kAlpha + "sounds/portals/loop"); },
       is("Cannot open portal loop sounds dir 'verses/alpha/sounds/portals/loop/'")},
      {"no open sounds folder", [] { fs::remove_all(kAlpha + "sounds/portals/open"); },
       is("Cannot open portal open sounds dir 'verses/alpha/sounds/portals/open/'")},
      {"empty loop sounds folder", [] { fs::remove(kAlpha + "sounds/portals/loop/hum.ogg"); }, is(""),
       [](const verse::Verse& v) {
         // An empty loop folder loads with no loop sounds, while the open sounds are still read.
         EXPECT_TRUE(v.PortalLoopSounds.empty());
         EXPECT_EQ(v.PortalOpenSounds.size(), 1u);
       }},
      {"broken loop sound", [] { writeFile(kAlpha + "sounds/portals/loop/broken.ogg", "not a sound"); },
       is("Cannot load portal sound loop from 'verses/alpha/sounds/portals/loop/broken.ogg'")},
      {"broken open sound", [] { writeFile(kAlpha + "sounds/portals/open/broken.ogg", "not a sound"); },
       is("Cannot load portal open sound from 'verses/alpha/sounds/portals/open/broken.ogg'")},
      {"media that are only read while playing", [] {
         // The cinemas folder is removed and "ghost" in hall's place.json is replaced, and the
         // verse still loads, so the loader reads neither of them.
         fs::remove_all(kAlpha + "cinemas");
         replaceIn(kHall + "place.json", R"("ghost")", R"("nothing")");
       },
       is("")},
  };
  // Every case starts from the regenerated folder, and ctx->Clean() runs after every case, whether
  // or not it loaded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    freshVerses();
    c.breakIt();
    auto loaded = verse::loadVerse(*ctx, "alpha");
    const std::string want = c.message();
    if (want.empty()) {
      // gtest streams the message only when the expectation fails, so error() is read only on a
      // failed load.
      EXPECT_TRUE(loaded) << c.name << ": " << loaded.error().text;
      if (loaded && c.check) c.check(**loaded);
    } else
      EXPECT_EQ(loaded ? std::string("loaded") : loaded.error().text, want) << c.name;
    ctx->Clean();
  }
}

// Every id that is empty, a dot name, or that contains a slash is refused, and the message repeats
// the id twice.
TEST_F(VerseLoader, VerseIdsThatAreNotOneFolderName) {
  for (const std::string id : {"", ".", "..", "alpha/..", "../verses/alpha"}) {
    auto loaded = verse::loadVerse(*ctx, id);
    ASSERT_FALSE(loaded) << id;
    EXPECT_EQ(loaded.error().text, "Cannot get verse '" + id + "' info: Verse id '" + id + "' is not a folder name");
  }
}

}  // namespace
