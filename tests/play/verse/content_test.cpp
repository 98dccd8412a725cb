/*
 * Checks the naming rules of verse content. parsePlaceDirName reads a place folder name as a
 * two-character number, one separator character and an id, or refuses it with a message.
 * checkVerseId accepts only one folder name in valid UTF-8, and isInsideFolder refuses paths that
 * start at the root or step out by '..'. textIn matches a language key exactly, and the last test
 * checks what Local::Transit and TransitQuickly each set.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/verse/content.hpp"
#include "play/verse/loader.hpp"
#include "play/verse/local.hpp"

namespace verse = play::verse;

namespace {

TEST(PlaceDirName, NumberSeparatorAndId) {
  struct Case {
    std::string name;
    std::int64_t number;
    std::string id;
  };
  // Counted in characters: '01_gate' splits into '01', '_' and 'gate'; '+3 y' shows a sign taking
  // one of the two number places; '07_' leaves an empty id.
  const std::vector<Case> cases = {
      {"01_gate", 1, "gate"}, {"12-x", 12, "x"}, {"+3 y", 3, "y"}, {"-1_z", -1, "z"}, {"07_", 7, ""},
      // Characters, not bytes: a two-byte separator leaves the id whole.
      {"01\u00B7gate", 1, "gate"}, {"02\u2192h\u00E9", 2, "h\u00E9"}, {"03\u00B7", 3, ""},
  };
  for (const auto& c : cases) {
    auto got = verse::parsePlaceDirName(c.name);
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(got->number, c.number) << c.name;
    EXPECT_EQ(got->id, c.id) << c.name;
  }
}

TEST(PlaceDirName, RefusedNames) {
  // '0·' has three bytes but only two characters, so it is too short. The name with a stray byte
  // after '01_' is refused for UTF-8 even though its number parses, and the bad byte appears
  // escaped in the message.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"01", "Wrong dirname of place '01': shorter than three characters"},
      {"", "Wrong dirname of place '': shorter than three characters"},
      {".DS_Store", "Wrong dirname of place '.DS_Store': '.D' is not a decimal number"},
      {"1a_x", "Wrong dirname of place '1a_x': '1a' is not a decimal number"},
      {" 1_x", "Wrong dirname of place ' 1_x': ' 1' is not a decimal number"},
      {"+-_x", "Wrong dirname of place '+-_x': '+-' is not a decimal number"},
      {"--_x", "Wrong dirname of place '--_x': '--' is not a decimal number"},
      {"0\u00B7", "Wrong dirname of place '0\u00B7': shorter than three characters"},
      {"\u00E91_x", "Wrong dirname of place '\u00E91_x': '\u00E91' is not a decimal number"},
      {"01_caf\xE9", "Wrong dirname of place '01_caf\\xE9': not valid UTF-8"},
      {"0\xC2_x", "Wrong dirname of place '0\\xC2_x': not valid UTF-8"},
  };
  for (const auto& [name, want] : cases) {
    auto got = verse::parsePlaceDirName(name);
    ASSERT_FALSE(got.has_value()) << name;
    EXPECT_EQ(got.error().text, want);
  }
}

TEST(ContentNames, VerseIdIsOneFolderName) {
  for (const std::string id : {"alpha", ".hidden", "a.b", "..."}) EXPECT_TRUE(verse::checkVerseId(id)) << id;
  // Dots alone are fine unless the whole name is '.' or '..'; a slash anywhere, or an empty name,
  // is refused with one message.
  for (const std::string id : {"", ".", "..", "a/b", "/abs", "../x"}) {
    auto got = verse::checkVerseId(id);
    ASSERT_FALSE(got.has_value()) << id;
    EXPECT_EQ(got.error().text, "Verse id '" + id + "' is not a folder name");
  }
  EXPECT_TRUE(verse::checkVerseId("caf\u00E9"));
  auto foreign = verse::checkVerseId("caf\xE9");
  ASSERT_FALSE(foreign.has_value());
  EXPECT_EQ(foreign.error().text, "Verse id 'caf\\xE9' is not valid UTF-8");
}

TEST(ContentNames, ContentNameStaysInsideItsFolder) {
  for (const char* name : {"key.png", "pics/a.png", "..png", "a/..b/c", "", "./a"})
    EXPECT_TRUE(verse::isInsideFolder(name)) << name;
  // 'a/..' is refused even though it names the folder itself, so the expectations follow whole
  // '..' segments rather than the resolved path.
  for (const char* name : {"/etc/passwd", "..", "../x.png", "pics/../../x", "a/.."})
    EXPECT_FALSE(verse::isInsideFolder(name)) << name;
}

TEST(ContentNames, TextForAMissingLanguageIsEmpty) {
  const verse::TextByLang title{{"eng", "Hall"}};
  EXPECT_EQ(verse::textIn(title, "eng"), "Hall");
  // Keys match case-sensitively, and a miss gives an empty string rather than another language's
  // text.
  EXPECT_EQ(verse::textIn(title, "Eng"), "");
}

}  // namespace

TEST(LocalTransit, FadeAndQuickTransitsSetOnlyTheirFields) {
  play::verse::Local local;
  local.Init();
  local.TransitStage = 0;
  local.Transit("hall", {12, -3}, 40);
  EXPECT_EQ(local.Mode, play::verse::PlayModeTransit);
  EXPECT_EQ(local.Place, "hall");
  EXPECT_FALSE(local.TransitQuick);
  EXPECT_EQ(local.TransitRectCenter, (std::pair<std::int64_t, std::int64_t>{12, -3}));
  EXPECT_EQ(local.TransitRectWidth, 40);
  EXPECT_EQ(local.Cursor, play::verse::CursorLook);

  // The mode is moved off transit first, so the quick transit's own switch back to transit is
  // observed.
  local.Mode = play::verse::PlayModeLook;
  local.TransitQuickly("yard");
  EXPECT_EQ(local.Mode, play::verse::PlayModeTransit);
  EXPECT_EQ(local.Place, "yard");
  EXPECT_TRUE(local.TransitQuick);
  // The rectangle of the last fade stays.
  EXPECT_EQ(local.TransitRectWidth, 40);
  EXPECT_EQ(local.TransitStage, 0);
}
