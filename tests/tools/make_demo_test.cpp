/*
 * Checks the generated demo content by loading it through the player's own loaders, with the demo
 * folder as the working folder, and through the settings tool's load and save. The DemoContent
 * fixture loads the demo's settings, starts a player context with vertical sync off, and drops
 * that context after each test. Its tests read verses through LoadAllVerseInfos and loadVerse, and
 * compare them with layout.json, which DecodeJSON fills through each Layout struct's jsonFields
 * visitor. The two tests without the fixture work in temporary folders, so the settings tool's
 * saves never rewrite the demo's own config.json.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config-tool/config_store.hpp"
#include "core/config/config.hpp"
#include "core/context.hpp"
#include "core/low/files.hpp"
#include "core/low/json.hpp"
#include "core/low/text.hpp"
#include "core/video/animage.hpp"
#include "core/video/clip_decoder.hpp"
#include "play/font/font.hpp"
#include "play/verse/catalogue.hpp"
#include "play/verse/loader.hpp"
#include "support/temp_dir.hpp"

// The demo content that tools/make-demo.sh generated into the build tree
// (GS_DEMO), read through the player's own loaders with the demo's own settings.

namespace fs = std::filesystem;
namespace verse = play::verse;
using core::low::DecodeJSON;

namespace {

// "layout.json": where the zones lie on a 1280 x 720 screen, for scripts that
// drive the player.
struct LayoutZone {
  std::string kind;
  std::string id;
  std::string colour;
  // The zone's point as x, y from the screen's centre; the layout test adds 640 and 360 to reach
  // the matching zone-map pixel.
  std::array<std::int64_t, 2> at{};
  // x, y, width and height in the same centre-relative frame; the layout test needs exactly four
  // values with `at` inside them.
  std::vector<std::int64_t> box;
  std::string destination;
  // The first complete's thing of each phrase, in phrase order, where an empty string stands for a
  // phrase answered without a thing.
  std::vector<std::string> answers;

  // Names each field with its JSON key for DecodeJSON; because Self is a template parameter, one
  // list serves both const and mutable objects.
  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("kind", self.kind);
    visit("id", self.id);
    visit("colour", self.colour);
    visit("at", self.at);
    visit("box", self.box);
    visit("destination", self.destination);
    visit("answers", self.answers);
  }
};
struct LayoutPlace {
  std::string id;
  // The place's circle index, checked against the verse's PlaceId2Circle.
  std::int64_t circle = 0;
  std::vector<LayoutZone> zones;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("id", self.id);
    visit("circle", self.circle);
    visit("zones", self.zones);
  }
};
struct LayoutVerse {
  std::string id;
  std::string start;
  // Place id to its x, y on the circles map, expected 88 pixels per circle from the map's origin.
  std::map<std::string, std::array<std::int64_t, 2>> map;
  std::vector<LayoutPlace> places;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("id", self.id);
    visit("start", self.start);
    visit("map", self.map);
    visit("places", self.places);
  }
};
struct Layout {
  // Must be exactly 1280, 720.
  std::vector<std::int64_t> window;
  std::vector<LayoutVerse> verses;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("window", self.window);
    visit("verses", self.verses);
  }
};

// The languages whose screen texts EveryLanguageHasTheScreensTexts checks.
const std::vector<std::string> kDemoLanguages{"eng", "fre"};

// True when the settings tool's language table has an entry with exactly this code.
bool settingsToolOffers(const std::string& lang) {
  const auto& table = config_tool::LanguageTable;
  return std::any_of(table.begin(), table.end(), [&](const auto& entry) { return entry.Code == lang; });
}

// Every colour of a zone map, "000000" (no zone) left out.
std::set<std::string> zoneColours(const core::video::Animage& zones) {
  // Packs each pixel as 0xRRGGBB into a set first, so each distinct colour is converted to hex
  // once; red 0x12, green 0x34 and blue 0x56 pack to 0x123456.
  std::set<std::uint32_t> packed;
  for (std::int64_t y = 0; y < zones.H0(); ++y)
    for (std::int64_t x = 0; x < zones.W0(); ++x) {
      const auto p = zones.GetPixel0(x, y);
      packed.insert(std::uint32_t{p.red} << 16 | std::uint32_t{p.green} << 8 | p.blue);
    }
  std::set<std::string> colours;
  for (std::uint32_t rgb : packed)
    if (rgb != 0) colours.insert(core::low::RGB2Hex(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff));
  return colours;
}

std::string colourAt(const core::video::Animage& zones, std::int64_t x, std::int64_t y) {
  const auto p = zones.GetPixel0(x, y);
  return core::low::RGB2Hex(p.red, p.green, p.blue);
}

void expectTexts(const verse::TextByLang& texts, const std::vector<std::string>& langs, const std::string& what) {
  // Records one failure per language whose text is empty, naming the item by `what`.
  for (const auto& lang : langs) EXPECT_NE(verse::textIn(texts, lang), "") << what << " has no text in " << lang;
}

class DemoContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Remembers the working folder so TearDown can restore it, since the demo's files are opened
    // by paths relative to GS_DEMO.
    previous_ = fs::current_path();
    fs::current_path(GS_DEMO);
    auto loaded = core::config::Load();
    ASSERT_TRUE(loaded) << loaded.error().text;
    // The tests read this copy's resolution and language; VSync is cleared before Init sees it.
    config = *loaded;
    config.VSync = false;  // the dummy display has no refresh to wait for
    auto built = core::Init(config);
    ASSERT_TRUE(built) << built.error().text;
    ctx = std::move(*built);
  }
  void TearDown() override {
    // Drop runs only when Init succeeded, because an assertion that fails in SetUp leaves ctx
    // null.
    if (ctx) ctx->Drop();
    ctx.reset();
    fs::current_path(previous_);
  }

  // Every verse of the catalogue, loaded whole.
  std::vector<std::unique_ptr<verse::Verse>> loadAll() {
    std::vector<std::unique_ptr<verse::Verse>> verses;
    auto infos = verse::LoadAllVerseInfos(*ctx);
    EXPECT_TRUE(infos) << infos.error().text;
    // A failed catalogue yields an empty list, so the callers' loops then check nothing beyond the
    // recorded failure.
    if (!infos) return verses;
    for (const auto& info : *infos) {
      auto loaded = verse::loadVerse(*ctx, info.Id);
      EXPECT_TRUE(loaded) << info.Id << ": " << loaded.error().text;
      // A verse that fails to load is reported and left out, and the rest are still returned.
      if (loaded) verses.push_back(std::move(*loaded));
    }
    return verses;
  }

  void expectSound(const std::string& path) {
    // Both a load error and a null sound count as failures.
    auto sound = ctx->LoadSound(path);
    ASSERT_TRUE(sound) << path << ": " << sound.error().text;
    EXPECT_NE(*sound, nullptr) << path;
  }

  // A clip the player can decode, at the window's size, looping in at most 4 s.
  static void expectClip(const std::string& path) {
    auto clip = core::video::DecodeClip(path, std::stop_token{});
    ASSERT_TRUE(clip) << path << ": " << clip.error().text;
    EXPECT_EQ(clip->width, 1280) << path;
    EXPECT_EQ(clip->height, 720) << path;
    EXPECT_GT(clip->frameCount, 0) << path;
    // Asserted positive first, so the division below never divides by zero.
    ASSERT_GT(clip->rate, 0) << path;
    // The 1e-9 allowance lets a value of 1 / rate that rounding lifts just above 4 still pass.
    EXPECT_LE(1 / clip->rate, 4.0 + 1e-9) << path;
  }

  core::config::Config config;
  std::unique_ptr<core::Context> ctx;

 private:
  fs::path previous_;
};

TEST_F(DemoContent, SettingsFontsAndSelectionAreTheDemos) {
  EXPECT_EQ(config.XRes, 1280);
  EXPECT_EQ(config.YRes, 720);
  EXPECT_FALSE(config.FullScr);
  EXPECT_FALSE(config.FullScrDesk);
  EXPECT_EQ(config.Lang, "eng");
  EXPECT_GE(config.Framerate, 1);

  auto fonts = play::font::LoadFonts(*ctx);
  ASSERT_TRUE(fonts) << fonts.error().text;
  // Font ids 0 to 6 must each report a positive height once LoadFonts has run.
  for (core::video::Font font = 0; font < 7; ++font) EXPECT_GT(ctx->FontHeight(font), 0) << "font " << font;

  std::string selected;
  // The selected verse's id is stored as one JSON string and must name a verse in the catalogue.
  ASSERT_TRUE(DecodeJSON("states/verse.json", selected));
  auto infos = verse::LoadAllVerseInfos(*ctx);
  ASSERT_TRUE(infos) << infos.error().text;
  EXPECT_TRUE(std::any_of(infos->begin(), infos->end(), [&](const auto& info) { return info.Id == selected; }))
      << selected;
}

TEST_F(DemoContent, EveryLanguageHasTheScreensTexts) {
  ASSERT_TRUE(play::font::LoadFonts(*ctx));
  // Width of a text drawn on one line, as the screens draw it.
  auto width = [&](core::video::Font font, const std::string& text) {
    return ctx->MakeStrImage(font, text, false, 0, 255, 255, 255).w;
  };
  std::map<std::string, std::string> natives;
  ASSERT_TRUE(DecodeJSON("langs/natives.json", natives));
  // Each of these keys must be present and non-empty in every demo language's meta.json.
  const std::vector<std::string> metaKeys{"meta_verse",   "meta_info",      "meta_play",      "meta_help",
                                          "meta_credits", "meta_quit",      "meta_hint",      "info_header",
                                          "info_title",   "info_descript",  "info_version",   "info_date",
                                          "info_authors", "info_languages", "info_comments",  "meta_escape"};
  for (const auto& lang : kDemoLanguages) {
    SCOPED_TRACE(lang);
    // operator[] inserts an empty name for a missing language, so a missing entry fails just like
    // an empty one.
    EXPECT_NE(natives[lang], "");
    const std::string dir = "langs/" + lang + "/";
    std::map<std::string, std::string> intro, meta;
    ASSERT_TRUE(DecodeJSON(dir + "intro.json", intro));
    EXPECT_NE(intro["quote"], "");
    // The intro's quotation and the credits' lines are not wrapped: wider than
    // the window they would be cut. The menu's items are framed 144 pixels wide.
    EXPECT_LE(width(1, intro["quote"]), config.XRes);
    ASSERT_TRUE(DecodeJSON(dir + "meta.json", meta));
    for (const auto& key : metaKeys) EXPECT_NE(meta[key], "") << key;
    for (const char* item : {"meta_info", "meta_play", "meta_help", "meta_credits", "meta_quit"})
      EXPECT_LE(width(2, meta[item]), 144) << item;
    for (const char* page : {"help1.txt", "help2.txt", "help3.txt", "credits.txt"}) {
      // The readers drop a last line without its line feed.
      auto bytes = core::low::ReadFile(dir + page);
      ASSERT_TRUE(bytes) << page;
      // The page's last byte must be a line feed, so its last line survives ReadStrings.
      EXPECT_EQ(bytes->back(), '\n') << page;
      auto lines = core::low::ReadStrings(dir + page);
      ASSERT_TRUE(lines) << page;
      // Each page must hold at least three lines.
      EXPECT_GE(lines->size(), 3u) << page;
      if (std::string(page) == "credits.txt") {
        // Credits lines are drawn one per line in font 4, so each must fit the window's width,
        // 1280 for the demo.
        for (const auto& line : *lines) EXPECT_LE(width(4, line), config.XRes) << line;
      }
    }
  }
}

TEST_F(DemoContent, ScreensPicturesSoundsAndClipsLoad) {
  std::vector<std::string> pictures{"animages/intro/glimmerstray.png", "animages/intro/tovanitemin.png",
                                    "animages/meta/title.png", "animages/meta/arrow_left.png",
                                    "animages/meta/arrow_right.png"};
  // Each cursor name becomes a path; talk_shine, for instance, becomes
  // animages/cursors/talk_shine.png.
  for (const char* cursor : {"def", "look", "zone", "talk", "talk_shine", "talk_darkshine", "hand", "take",
                             "take_shine", "use", "useon", "zoomin", "zoomin_shine"})
    pictures.push_back(std::string("animages/cursors/") + cursor + ".png");
  for (const auto& path : pictures) {
    auto picture = ctx->LoadAnimage(path);
    // ASSERT stops the test at the first picture that fails to load.
    ASSERT_TRUE(picture) << path << ": " << picture.error().text;
    EXPECT_GT((*picture)->W0(), 0) << path;
  }
  // The product's logo keeps clear of the maker's logo drawn 88 pixels below its centre.
  EXPECT_LE((*ctx->LoadAnimage("animages/intro/glimmerstray.png"))->H0(), 116);

  for (const char* sound : {"sounds/intro/tovanite_devoravu.ogg", "sounds/musics/meta.ogg", "sounds/musics/credits.ogg",
                            "sounds/meta/choose_item.ogg", "sounds/meta/choose_verse.ogg", "sounds/meta/select.ogg",
                            "sounds/meta/unselect.ogg", "sounds/meta/turnover.ogg"})
    expectSound(sound);
  // The menu's and the credits' clips must both decode at 1280 x 720.
  expectClip("cinemas/meta.mp4");
  expectClip("cinemas/credits.mp4");
}

TEST_F(DemoContent, TwoDifferentVersesLoadWhole) {
  auto infos = verse::LoadAllVerseInfos(*ctx);
  ASSERT_TRUE(infos) << infos.error().text;
  // The demo holds exactly two verses, and they must differ in title, language list and the colour
  // at their pictures' centres.
  ASSERT_EQ(infos->size(), 2u);
  const auto& a = (*infos)[0];
  const auto& b = (*infos)[1];
  EXPECT_NE(a.Title, b.Title);
  EXPECT_NE(a.Languages, b.Languages);
  // The centre is half the picture's width and height, so a 1280 x 720 picture is sampled at (640,
  // 360).
  EXPECT_NE(colourAt(*a.Pic, a.Pic->W0() / 2, a.Pic->H0() / 2), colourAt(*b.Pic, b.Pic->W0() / 2, b.Pic->H0() / 2));

  std::map<std::string, std::string> natives;
  ASSERT_TRUE(DecodeJSON("langs/natives.json", natives));
  for (const auto& v : loadAll()) {
    SCOPED_TRACE(v->Info.Id);
    const auto& langs = v->Info.Languages;
    // The configured language must be one that every verse offers.
    EXPECT_NE(std::find(langs.begin(), langs.end(), config.Lang), langs.end());
    for (const auto& lang : langs) EXPECT_NE(natives[lang], "") << lang;
    expectTexts(v->Info.Title, langs, "title");
    expectTexts(v->Info.Descript, langs, "description");

    // Places holds one list of places per circle, so this asks for at least two circles, while
    // PlaceId2Place counts the places across all of them.
    EXPECT_GE(v->Places.size(), 2u);
    EXPECT_GE(v->PlaceId2Place.size(), 4u);
    EXPECT_GE(v->Things.size(), 2u);
    for (const auto& thing : v->Things) expectTexts(thing->Info.Title, langs, "thing " + thing->Info.Id);
    EXPECT_FALSE(v->PortalLoopSounds.empty());
    EXPECT_FALSE(v->PortalOpenSounds.empty());
    for (auto* sound : v->PortalLoopSounds) EXPECT_NE(sound, nullptr);
    for (auto* sound : v->PortalOpenSounds) EXPECT_NE(sound, nullptr);

    for (const auto& [id, place] : v->PlaceId2Place) {
      expectTexts(place->Info.Title, langs, "place " + id);
      for (const auto& portal : place->Portals) {
        SCOPED_TRACE(portal.Id);
        // Each portal must lead to a place of the same verse.
        EXPECT_TRUE(v->PlaceId2Place.contains(portal.Destination)) << portal.Destination;
        EXPECT_GE(portal.Phrases.size(), 1u);
        // Each portal has one to three phrases.
        EXPECT_LE(portal.Phrases.size(), 3u);
        for (const auto& phrase : portal.Phrases) {
          expectTexts(phrase.Content, langs, "phrase");
          // The walk and layout tests read Completes.at(0), so every phrase needs at least one
          // complete.
          ASSERT_FALSE(phrase.Completes.empty());
          for (const auto& complete : phrase.Completes) {
            expectTexts(complete.Content, langs, "complete of " + complete.Thing);
            // An empty thing is allowed; any other must name a thing of the verse.
            EXPECT_TRUE(complete.Thing.empty() || v->ThingId2Thing.contains(complete.Thing)) << complete.Thing;
          }
        }
      }
    }
  }
}

TEST_F(DemoContent, ZoneMapsHoldEveryPortalAndThingAndNothingElse) {
  for (const auto& v : loadAll()) {
    std::set<std::string> thingsLying;
    for (const auto& [id, place] : v->PlaceId2Place) {
      SCOPED_TRACE(v->Info.Id + "/" + id);
      // The zone map lies over the clip, fitted to the window the same way.
      EXPECT_EQ(place->PicZones->W0(), 1280);
      EXPECT_EQ(place->PicZones->H0(), 720);
      // The distinct non-black colours actually painted on this place's zone map.
      const auto colours = zoneColours(*place->PicZones);
      std::set<std::string> named;
      for (const auto& portal : place->Portals) {
        // Each portal's colour must appear on the map.
        EXPECT_TRUE(colours.contains(portal.HexColor)) << portal.Id << " " << portal.HexColor;
        named.insert(portal.HexColor);
      }
      for (const auto& [colour, thing] : place->Info.HexColor2Thing) {
        EXPECT_TRUE(colours.contains(colour)) << thing << " " << colour;
        EXPECT_TRUE(v->ThingId2Thing.contains(thing)) << thing;
        // A thing's colour must not be one a portal already uses, so a click can't hit both.
        EXPECT_FALSE(named.contains(colour)) << "a portal hides thing " << thing;
        named.insert(colour);
        thingsLying.insert(thing);
      }
      // Conversely, every painted colour must belong to some portal or thing.
      for (const auto& colour : colours) EXPECT_TRUE(named.contains(colour)) << "stray zone " << colour;
    }
    // Each thing of the verse must lie in at least one place's zone map.
    for (const auto& thing : v->Things) EXPECT_TRUE(thingsLying.contains(thing->Info.Id)) << thing->Info.Id;
  }
}

TEST_F(DemoContent, WhatPlayingReadsIsThere) {
  for (const auto& v : loadAll()) {
    const std::string dir = "verses/" + v->Info.Id + "/";
    std::set<std::string> clips, sounds;
    for (const auto& [id, place] : v->PlaceId2Place) {
      clips.insert(dir + "cinemas/" + place->Info.Cinema);
      sounds.insert(dir + "ambients/" + place->Info.Ambient);
      sounds.insert(dir + "musics/" + place->Info.Music);
      for (const auto& portal : place->Portals)
        for (const auto& lang : v->Info.Languages) sounds.insert(dir + "speeches/" + lang + "/portals/" + portal.Id + ".ogg");
    }
    for (const auto& clip : clips) expectClip(clip);
    for (const auto& sound : sounds) expectSound(sound);
  }
}

// Walks each verse as a viewer could: from where a first visit starts, taking
// every thing of a found place and opening every portal whose destination's
// circle is accessible and whose phrases can all be answered, until nothing
// changes. Every place, portal and thing must be reached.
TEST_F(DemoContent, EachVerseCanBePlayedToTheEnd) {
  for (const auto& v : loadAll()) {
    SCOPED_TRACE(v->Info.Id);
    // Places holds one list per circle, so its size is the circle count.
    const std::int64_t circles = static_cast<std::int64_t>(v->Places.size());
    // The walk starts from the first place of the last circle.
    std::set<std::string> found{v->Places.back().at(0)->Info.Id};
    std::set<std::string> things, opened;
    // A circle counts as accessible once every place of every higher circle is found; with circles
    // 0 to 2, circle 0 opens only after all places of circles 1 and 2 are found, and the last
    // circle always counts as accessible.
    auto accessible = [&](std::int64_t circle) {
      for (std::int64_t c = circle + 1; c < circles; ++c)
        for (const auto& place : v->Places[c])
          if (!found.contains(place->Info.Id)) return false;
      return true;
    };
    // Repeats passes until one adds no thing and opens no portal; the sets only grow, so the loop
    // ends.
    for (bool changed = true; changed;) {
      changed = false;
      // Iterates over a copy because opening a portal inserts into found during the pass.
      for (const auto& id : std::set<std::string>(found)) {
        const auto* place = v->PlaceId2Place.at(id);
        for (const auto& [colour, thing] : place->Info.HexColor2Thing) changed |= things.insert(thing).second;
        for (const auto& portal : place->Portals) {
          // An opened portal is skipped, so it never counts as a change twice.
          if (opened.contains(portal.Id) || !accessible(v->PlaceId2Circle.at(portal.Destination))) continue;
          bool answerable = true;
          for (const auto& phrase : portal.Phrases) {
            // Only the first complete counts as the answer, and an empty thing needs nothing
            // taken.
            const auto& answer = phrase.Completes.at(0).Thing;
            answerable = answerable && (answer.empty() || things.contains(answer));
          }
          if (!answerable) continue;
          opened.insert(portal.Id);
          found.insert(portal.Destination);
          changed = true;
        }
      }
    }
    // The walk must end with every place, thing and portal reached.
    EXPECT_EQ(found.size(), v->PlaceId2Place.size());
    EXPECT_EQ(things.size(), v->Things.size());
    std::size_t portals = 0;
    for (const auto& [id, place] : v->PlaceId2Place) portals += place->Portals.size();
    EXPECT_EQ(opened.size(), portals);
  }
}

TEST_F(DemoContent, LayoutTellsWhereEveryZoneLies) {
  Layout layout;
  ASSERT_TRUE(DecodeJSON("layout.json", layout));
  EXPECT_EQ(layout.window, (std::vector<std::int64_t>{1280, 720}));
  auto verses = loadAll();
  // Both lists must have the same number of verses; each layout verse is then matched to a loaded
  // one by id.
  ASSERT_EQ(layout.verses.size(), verses.size());
  for (const auto& lv : layout.verses) {
    SCOPED_TRACE(lv.id);
    auto v = std::find_if(verses.begin(), verses.end(), [&](const auto& v) { return v->Info.Id == lv.id; });
    ASSERT_NE(v, verses.end());
    const verse::Verse& vs = **v;
    // The layout's start must be where the walk starts: the first place of the last circle.
    EXPECT_EQ(lv.start, vs.Places.back().at(0)->Info.Id);
    ASSERT_EQ(lv.places.size(), vs.PlaceId2Place.size());
    for (const auto& lp : lv.places) {
      SCOPED_TRACE(lp.id);
      ASSERT_TRUE(vs.PlaceId2Place.contains(lp.id));
      const verse::Place& place = *vs.PlaceId2Place.at(lp.id);
      EXPECT_EQ(lp.circle, vs.PlaceId2Circle.at(lp.id));
      // On the circles map a place lies on its circle's ring, 88 pixels a circle.
      ASSERT_TRUE(lv.map.contains(lp.id));
      const auto [mx, my] = lv.map.at(lp.id);
      // A place on circle 2, for instance, must lie 176 pixels from the map's origin, give or take
      // 1.5.
      EXPECT_NEAR(std::hypot(double(mx), double(my)), 88.0 * lp.circle, 1.5);

      std::set<std::string> listed;
      for (const auto& zone : lp.zones) {
        SCOPED_TRACE(zone.id);
        listed.insert(zone.kind + " " + zone.id);
        // 'at' is relative to the screen's centre; the zone map is the screen.
        const std::int64_t x = zone.at[0] + 640, y = zone.at[1] + 360;
        // A zone at (-100, 50) is checked at pixel (540, 410) of the zone map.
        EXPECT_EQ(colourAt(*place.PicZones, x, y), zone.colour);
        ASSERT_EQ(zone.box.size(), 4u);
        // The far edges are excluded: a box of (-120, 30, 40, 40) holds x from -120 to -81.
        EXPECT_TRUE(zone.box[0] <= zone.at[0] && zone.at[0] < zone.box[0] + zone.box[2]);
        EXPECT_TRUE(zone.box[1] <= zone.at[1] && zone.at[1] < zone.box[1] + zone.box[3]);
        if (zone.kind == "thing") {
          EXPECT_EQ(place.Info.HexColor2Thing.at(zone.colour), zone.id);
          continue;
        }
        // Any zone that is not a thing must be a portal.
        ASSERT_EQ(zone.kind, "portal");
        auto portal = std::find_if(place.Portals.begin(), place.Portals.end(),
                                   [&](const auto& p) { return p.Id == zone.id; });
        ASSERT_NE(portal, place.Portals.end());
        EXPECT_EQ(portal->HexColor, zone.colour);
        EXPECT_EQ(portal->Destination, zone.destination);
        std::vector<std::string> answers;
        for (const auto& phrase : portal->Phrases) answers.push_back(phrase.Completes.at(0).Thing);
        // The layout's answers must match the first complete of each phrase, in order.
        EXPECT_EQ(answers, zone.answers);
      }
      std::set<std::string> expected;
      for (const auto& portal : place.Portals) expected.insert("portal " + portal.Id);
      for (const auto& [colour, thing] : place.Info.HexColor2Thing) expected.insert("thing " + thing);
      // The listed zones must match the place's portals and things exactly, each keyed by kind and
      // id.
      EXPECT_EQ(listed, expected);
    }
  }
}

// Every language the demo offers (its folders, its native names, each verse's
// languages) is one the settings tool lists.
TEST_F(DemoContent, EveryLanguageIsOneTheSettingsToolOffers) {
  std::map<std::string, std::string> natives;
  ASSERT_TRUE(DecodeJSON("langs/natives.json", natives));
  // Each language with a native name must be in the settings tool's table.
  for (const auto& [lang, native] : natives) EXPECT_TRUE(settingsToolOffers(lang)) << lang;
  for (const auto& entry : fs::directory_iterator("langs")) {
    if (entry.is_directory()) {
      // Each folder under langs must have a native name; plain files are skipped.
      EXPECT_TRUE(natives.contains(entry.path().filename().string())) << entry.path();
    }
  }
  auto infos = verse::LoadAllVerseInfos(*ctx);
  ASSERT_TRUE(infos) << infos.error().text;
  for (const auto& info : *infos)
    for (const auto& lang : info.Languages) EXPECT_TRUE(natives.contains(lang)) << info.Id << " " << lang;
}

// Opening the demo's settings in the settings tool and saving them unchanged
// keeps the file as the demo wrote it: every value lies within what the tool's
// controls show (volumes 0 to 100, frame rate 10 to 60, mouse sensitivity 20 to
// 300, a listed window size and language), and the text is the tool's own.
TEST(DemoSettings, TheSettingsToolSavesThemUnchanged) {
  // Read before TempDir changes the working folder, so GS_DEMO is resolved from the test's
  // starting folder.
  const std::string written = testing_support::readFile(fs::path(GS_DEMO) / "config.json");
  testing_support::TempDir dir;
  testing_support::writeFile("config.json", written);
  // The copy written into the temporary folder is what the tool is expected to load and later
  // rewrite.
  ASSERT_TRUE(config_tool::LoadConfig());
  const config_tool::TConfig& tool = config_tool::Config;
  for (std::int32_t volume : {tool.VolSound, tool.VolMusic, tool.VolSpeech}) {
    EXPECT_GE(volume, 0);
    EXPECT_LE(volume, 100);
  }
  EXPECT_GE(tool.Framerate, 10);
  EXPECT_LE(tool.Framerate, 60);
  EXPECT_GE(tool.MouseSensitivity, 20);
  EXPECT_LE(tool.MouseSensitivity, 300);
  const auto& sizes = config_tool::Resolutions;
  EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(),
                          [&](const auto& size) { return size.Width == tool.XRes && size.Height == tool.YRes; }));
  EXPECT_TRUE(settingsToolOffers(tool.Lang)) << tool.Lang;
  ASSERT_TRUE(config_tool::SaveConfig());
  // Compared byte for byte, so any change of order, spacing or value fails.
  EXPECT_EQ(testing_support::readFile("config.json"), written);
}

// For each language of the demo, the settings tool picks it and saves; the
// player then starts in that language's own folder, and every verse that lists
// it loads with its captions in it, as the VERSE play would take it. Every
// language of every verse is met this way.
TEST(DemoLanguages, EachVerseLoadsInEachOfItsLanguagesAsTheSettingsToolSetsThem) {
  const fs::path demo = GS_DEMO;
  std::map<std::string, std::string> natives;
  ASSERT_TRUE(DecodeJSON((demo / "langs/natives.json").string(), natives));
  // listed gathers every pair the catalogue names, and loaded gathers those actually loaded.
  std::set<std::pair<std::string, std::string>> listed, loaded;  // verse id, language
  for (const auto& [lang, native] : natives) {
    SCOPED_TRACE(lang);
    // Each language gets its own fresh folder, so one language's save can't leak into the next.
    testing_support::TempDir dir;
    for (const auto& entry : fs::directory_iterator(demo))
      if (entry.path().filename() != "config.json") fs::create_symlink(entry.path(), entry.path().filename());
    fs::copy_file(demo / "config.json", "config.json");

    ASSERT_TRUE(config_tool::LoadConfig());
    const auto& table = config_tool::LanguageTable;
    auto chosen = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.Code == lang; });
    ASSERT_NE(chosen, table.end());
    config_tool::Config.Lang = chosen->Code;
    ASSERT_TRUE(config_tool::SaveConfig());

    // Reloads the settings as the tool just saved them, so the player starts in the chosen
    // language.
    auto config = core::config::Load();
    ASSERT_TRUE(config) << config.error().text;
    config->VSync = false;  // the dummy display has no refresh to wait for
    auto ctx = core::Init(*config);
    ASSERT_TRUE(ctx) << ctx.error().text;
    EXPECT_EQ((*ctx)->LangId(), lang);
    EXPECT_EQ((*ctx)->LangFullDir(), "langs/" + lang);
    auto infos = verse::LoadAllVerseInfos(**ctx);
    ASSERT_TRUE(infos) << infos.error().text;
    for (const auto& info : *infos) {
      for (const auto& language : info.Languages) listed.insert({info.Id, language});
      // Only verses that offer the current language are loaded; the others still count in listed.
      if (!core::low::StringsHave(info.Languages, (*ctx)->LangId())) continue;
      auto v = verse::loadVerse(**ctx, info.Id);
      ASSERT_TRUE(v) << info.Id << ": " << v.error().text;
      for (const auto& [id, place] : (*v)->PlaceId2Place) {
        // Every portal and thing label must have text in the current language.
        for (const auto& label : place->PortalLabels) EXPECT_NE(label.text, "") << info.Id << "/" << id;
        for (const auto& label : place->ThingLabels) EXPECT_NE(label.text, "") << info.Id << "/" << id;
      }
      loaded.insert({info.Id, lang});
    }
    (*ctx)->Drop();
  }
  // A non-empty listed keeps the equality from passing vacuously; equality then means each verse
  // loaded in every language it lists.
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(loaded, listed);
}

}  // namespace
