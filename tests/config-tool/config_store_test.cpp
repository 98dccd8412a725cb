/*
 * Tests how the config store moves the global Config to and from config.json. LoadConfig parses
 * the file, converts each known member's JSON value to the member's type or keeps its default, and
 * leaves Config alone on failure. SaveConfig reads the file again and writes Config's values into
 * it, keeping unknown members, their order and the written form of their numbers, and appending
 * the known members the file lacks. Every test starts from a value-initialised Config in its own
 * folder, and LoadConversion runs one table of file texts against the defaults as each case
 * changes them.
 */
#include "config-tool/config_store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "temp_folder.hpp"

namespace config_tool {
namespace {

// The 32-bit limits that out-of-range integers clamp to in the IntegersClampedTo32Bits and
// NumbersBeyondADouble cases.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The defaults written back unchanged, in the file's order.
constexpr const char* kDefaultMembers =
    R"("AppWindowName" : "Glimmerstray", "XRes" : 1920, "YRes" : 1080, "FullScr" : true, )"
    R"("FullScrDesk" : true, "VSync" : true, "Framerate" : 30, "MouseSensitivity" : 100, )"
    R"("LeftHand" : false, "Mute" : false, "VolSound" : 100, "VolMusic" : 100, "VolSpeech" : 100, )"
    R"("Lang" : "eng")";

class ConfigStoreTest : public testing::Test {
 protected:
  // Config is one global record, so it is reset before each test; without that, values loaded by
  // one test would carry into the next.
  void SetUp() override { Config = TConfig{}; }

  // Loads `content` as "config.json" and saves it back at once.
  std::string loadAndSave(const std::string& content) {
    writeFile("config.json", content);
    // EXPECT rather than ASSERT lets the helper still return the file, so a test can show what was
    // written even after a failed step.
    EXPECT_TRUE(LoadConfig());
    EXPECT_TRUE(SaveConfig());
    return readFile("config.json");
  }

  // The tests name config.json by a relative path and count the entries of ".", so they rely on
  // this member giving each test an empty working folder.
  TempWorkingFolder folder;
};

TEST_F(ConfigStoreTest, MissingFileGivesTheDefaults) {
  ASSERT_TRUE(LoadConfig());
  // The whole record is compared first, and the single members after it check ConfigDefaults
  // itself, which the comparison alone would not catch.
  EXPECT_EQ(Config, ConfigDefaults());
  EXPECT_EQ(Config.AppWindowName, "Glimmerstray");
  EXPECT_EQ(Config.XRes, 1920);
  EXPECT_EQ(Config.YRes, 1080);
  EXPECT_TRUE(Config.FullScr && Config.FullScrDesk && Config.VSync);
  EXPECT_EQ(Config.Framerate, 30);
  EXPECT_EQ(Config.MouseSensitivity, 100);
  EXPECT_FALSE(Config.LeftHand || Config.Mute);
  // Each volume defaults to 100, so the three sum to 300.
  EXPECT_EQ(Config.VolSound + Config.VolMusic + Config.VolSpeech, 300);
  EXPECT_EQ(Config.Lang, "eng");
  // Loading never creates the file.
  EXPECT_FALSE(std::filesystem::exists("config.json"));
}

// With no file to merge into, saving writes every member in the record's order, on one line
// between "{ " and " }".
TEST_F(ConfigStoreTest, SavingWithoutAFileWritesEveryMember) {
  Config = ConfigDefaults();
  ASSERT_TRUE(SaveConfig());
  EXPECT_EQ(readFile("config.json"), std::string("{ ") + kDefaultMembers + " }");
}

// One load case: name becomes the test's name, file is the whole text of config.json, and change
// turns the defaults into the record the load must produce.
struct ReadCase {
  const char* name;
  const char* file;
  std::function<void(TConfig&)> change;  // applied to the defaults
};

// Shown in test listings instead of the case's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with the parameter, so each case gets its own folder and a reset Config.
class LoadConversion : public ConfigStoreTest, public testing::WithParamInterface<ReadCase> {};

// The expected record starts from the defaults, so any member a case's file leaves out or fills
// with an unusable value must load as its default.
TEST_P(LoadConversion, StoresTheConvertedValue) {
  writeFile("config.json", GetParam().file);
  const auto loaded = LoadConfig();
  ASSERT_TRUE(loaded) << loaded.error();
  TConfig expected = ConfigDefaults();
  GetParam().change(expected);
  EXPECT_EQ(Config, expected);
}

// The cases pin the conversions. A fraction rounds to nearest with halves to even: 1920.5 gives
// 1920, 3.5 gives 4 and -2.5 gives -2. A string becomes an integer only as an optional sign and
// digits. Booleans take "true" or "false" in any case, or a number, where nonzero is true. Text
// takes integers, and booleans as "True" or "False". Objects, null and every other mismatch keep
// the default. FullScrDesk takes FullScr's value unless the file sets it, and keys match only in
// exact case.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadConversion,
    testing::Values(
        ReadCase{"FullScrDeskFollowsFullScr", R"({"FullScr": false})",
                 [](TConfig& c) { c.FullScr = c.FullScrDesk = false; }},
        ReadCase{"OwnFullScrDeskWins", R"({"FullScr": false, "FullScrDesk": true})",
                 [](TConfig& c) { c.FullScr = false; }},
        ReadCase{"HalfGoesToEven", R"({"XRes": 1920.5, "YRes": 2.5, "Framerate": 3.5, "VolSound": -2.5})",
                 [](TConfig& c) { c.XRes = 1920, c.YRes = 2, c.Framerate = 4, c.VolSound = -2; }},
        ReadCase{"OtherFractionsToNearest", R"({"XRes": 799.6, "YRes": 600.4})",
                 [](TConfig& c) { c.XRes = 800, c.YRes = 600; }},
        ReadCase{"IntegerFromString", R"({"XRes": "800", "YRes": "+600", "VolMusic": "-7"})",
                 [](TConfig& c) { c.XRes = 800, c.YRes = 600, c.VolMusic = -7; }},
        ReadCase{"IntegerFromOtherStringIsDefault",
                 R"({"XRes": "12a", "YRes": " 12", "Framerate": "", "VolSound": "1.5", "VolMusic": "-"})",
                 [](TConfig&) {}},
        ReadCase{"IntegerFromBooleanOrNullIsDefault", R"({"XRes": true, "YRes": false, "Framerate": null})",
                 [](TConfig&) {}},
        ReadCase{"IntegersClampedTo32Bits",
                 R"({"XRes": 99999999999, "YRes": -99999999999, "Framerate": 1e300,)"
                 R"( "VolSound": "99999999999999999999999", "VolMusic": 18446744073709551615,)"
                 R"( "VolSpeech": -1e300})",
                 [](TConfig& c) {
                   // Beyond the 32-bit range a value clamps to kMax or kMin whatever its form:
                   // 99999999999 gives kMax, -1e300 gives kMin, and a digit string too long for
                   // any machine integer still gives kMax.
                   c.XRes = kMax, c.YRes = kMin, c.Framerate = kMax, c.VolSound = kMax, c.VolMusic = kMax;
                   c.VolSpeech = kMin;
                 }},
        ReadCase{"NumbersBeyondADouble", R"({"XRes": 1e400, "YRes": -1E+400, "Framerate": 1e-400,)"
                 R"( "VolSound": 0.000000000000000000000000000000000000000000000000000000000000000000000000000)"
                 R"(000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
                 R"(000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
                 R"(000000000000000000000000000000000000000000000000000000000000000000000000000000000000001,)"
                 R"( "Mute": 1e-400, "VSync": 0e400, "AppWindowName": -0})",
                 [](TConfig& c) {
                   // 1e400 is beyond a double yet still clamps to kMax. 1e-400 and the long
                   // fraction round to 0 as integers, while as a boolean 1e-400 is true and 0e400
                   // is false.
                   c.XRes = kMax, c.YRes = kMin, c.Framerate = 0, c.VolSound = 0, c.Mute = true, c.VSync = false;
                   // The written -0 becomes the text "0".
                   c.AppWindowName = "0";
                 }},
        ReadCase{"NoRangeTest", R"({"Framerate": 0, "VolSound": 500, "MouseSensitivity": -3})",
                 [](TConfig& c) { c.Framerate = 0, c.VolSound = 500, c.MouseSensitivity = -3; }},
        ReadCase{"BooleanFromStrings", R"({"Mute": "TRUE", "VSync": "fAlSe", "LeftHand": "True"})",
                 [](TConfig& c) { c.Mute = true, c.VSync = false, c.LeftHand = true; }},
        ReadCase{"BooleanFromNumbers", R"({"Mute": 1, "VSync": 0, "LeftHand": -0.5, "FullScr": 0.0})",
                 [](TConfig& c) { c.Mute = true, c.VSync = false, c.LeftHand = true, c.FullScr = false;
                                  // A zero FullScr carries FullScrDesk with it, as in
                                  // FullScrDeskFollowsFullScr, because the file does not set
                                  // FullScrDesk.
                                  c.FullScrDesk = false; }},
        ReadCase{"BooleanFromNumberStrings", R"({"Mute": "2", "VSync": "0", "LeftHand": "-1.5e3"})",
                 [](TConfig& c) { c.Mute = true, c.VSync = false, c.LeftHand = true; }},
        ReadCase{"BooleanFromOtherStringIsDefault",
                 R"({"Mute": "yes", "VSync": "no", "LeftHand": "inf", "FullScr": ""})", [](TConfig&) {}},
        ReadCase{"TextFromIntegerAndBoolean", R"({"AppWindowName": -42, "Lang": true})",
                 [](TConfig& c) { c.AppWindowName = "-42", c.Lang = "True"; }},
        ReadCase{"TextFromFalse", R"({"Lang": false, "AppWindowName": "a/b \"c\" é"})",
                 [](TConfig& c) { c.Lang = "False", c.AppWindowName = "a/b \"c\" é"; }},
        ReadCase{"TextFromNullOrArrayIsDefault",
                 R"({"AppWindowName": null, "Lang": [1]})", [](TConfig&) {}},
        ReadCase{"TextFromFractionIsDefault", R"({"AppWindowName": 1.5, "Lang": 2.0})", [](TConfig&) {}},
        ReadCase{"ObjectCountsAsMissing", R"({"XRes": {"v": 800}, "FullScr": {}})", [](TConfig&) {}},
        ReadCase{"KeysMatchInExactCase", R"({"xres": 800, "FULLSCR": false, "lang": "ger"})",
                 [](TConfig&) {}},
        ReadCase{"CommentsSkipped",
                 "// heading\n{ /* block\n */ \"XRes\": 640, // tail\n \"Lang\": \"ger\" /* end */ }\n",
                 [](TConfig& c) { c.XRes = 640, c.Lang = "ger"; }}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Unknown members of every JSON kind keep their written form and place. XRes and Lang stay where
// the file has them, and the known members the file lacks follow in the record's order.
TEST_F(ConfigStoreTest, SecondSaveWritesTheSameBytes) {
  const std::string file =
      R"({"Scale": 2.0, "Ratio": 0.1, "Big": 1e300, "List": [1, 2.5, {"a": null}], "Nested": {"k": "v\u0001"},)"
      R"( "Empty": {}, "None": [], "XRes": 800, "Lang": "ger"})";
  const std::string first = loadAndSave(file);
  EXPECT_EQ(first,
            R"({ "Scale" : 2.0, "Ratio" : 0.1, "Big" : 1e300, "List" : [1, 2.5, { "a" : null }], )"
            R"("Nested" : { "k" : "v\u0001" }, "Empty" : {}, "None" : [], "XRes" : 800, "Lang" : "ger", )"
            R"("AppWindowName" : "Glimmerstray", "YRes" : 1080, "FullScr" : true, "FullScrDesk" : true, )"
            R"("VSync" : true, "Framerate" : 30, "MouseSensitivity" : 100, "LeftHand" : false, )"
            R"("Mute" : false, "VolSound" : 100, "VolMusic" : 100, "VolSpeech" : 100 })");
  // Saving again merges into the saved file and must give the same bytes, and so must loading that
  // text and saving once more.
  ASSERT_TRUE(SaveConfig());
  EXPECT_EQ(readFile("config.json"), first);
  EXPECT_EQ(loadAndSave(first), first);
}

// Numbers in unknown members keep their exact text, even where no machine type holds them or where
// the same value has another spelling, such as 2.50, 1.0e+2 or -0.
TEST_F(ConfigStoreTest, ForeignNumbersAreWrittenBackAsWritten) {
  const std::string saved = loadAndSave(
      R"({"Huge": 1e400, "Tiny": -1E-400, "Long": 123456789012345678901234567890, "Frac": 2.50,)"
      R"( "List": [-0, 1.0e+2, 99999999999999999999]})");
  // rfind from position 0 tests that the text begins with this prefix; the defaults appended after
  // it are not checked here.
  EXPECT_EQ(saved.rfind(R"({ "Huge" : 1e400, "Tiny" : -1E-400, "Long" : 123456789012345678901234567890, )"
                        R"("Frac" : 2.50, "List" : [-0, 1.0e+2, 99999999999999999999], "AppWindowName" : )",
                        0),
            0u)
      << saved;
}

// A member name the file repeats is one member: it stands where the first
// one stood and holds the last one's value, and saving writes it once.
TEST_F(ConfigStoreTest, RepeatedMemberNamesAreOneMemberAtTheFirstPlaceWithTheLastValue) {
  writeFile("config.json", R"({"XRes": 800, "Other": 1, "Other": [2], "Lang": "ger", "XRes": 640, "Lang": 5})");
  ASSERT_TRUE(LoadConfig());
  // The last XRes wins, 640 over 800.
  EXPECT_EQ(Config.XRes, 640);
  EXPECT_EQ(Config.Lang, "5");
  ASSERT_TRUE(SaveConfig());
  // Lang is written last, not where the file first had it. Its final value, 5, is a number, and a
  // known member whose file value has another kind is written among the appended members in the
  // record's order, as in MembersOfAnotherKindMoveToTheEnd.
  EXPECT_EQ(readFile("config.json"),
            R"({ "XRes" : 640, "Other" : [2], "AppWindowName" : "Glimmerstray", "YRes" : 1080, "FullScr" : true, )"
            R"("FullScrDesk" : true, "VSync" : true, "Framerate" : 30, "MouseSensitivity" : 100, )"
            R"("LeftHand" : false, "Mute" : false, "VolSound" : 100, "VolMusic" : 100, "VolSpeech" : 100, )"
            R"("Lang" : "5" })");
}

// "xres" differs from XRes only in case, so it is an unknown member and keeps its place beside
// XRes.
TEST_F(ConfigStoreTest, UnknownMembersKeepTheirPlaces) {
  const std::string saved = loadAndSave(R"({"First": [1,2], "XRes": 800, "xres": 5, "Mid": "m", "Lang": "ger",)"
                                        R"( "Last": false})");
  EXPECT_EQ(saved, R"({ "First" : [1, 2], "XRes" : 800, "xres" : 5, "Mid" : "m", "Lang" : "ger", )"
                   R"("Last" : false, "AppWindowName" : "Glimmerstray", "YRes" : 1080, "FullScr" : true, )"
                   R"("FullScrDesk" : true, "VSync" : true, "Framerate" : 30, "MouseSensitivity" : 100, )"
                   R"("LeftHand" : false, "Mute" : false, "VolSound" : 100, "VolMusic" : 100, )"
                   R"("VolSpeech" : 100 })");
}

// Every known member here except AppWindowName has a value of another kind in the file (a
// fraction, a string, a number, an object or null), so only Keep and AppWindowName stay in front.
TEST_F(ConfigStoreTest, MembersOfAnotherKindMoveToTheEnd) {
  writeFile("config.json", R"({"XRes": 1920.5, "YRes": "600", "Mute": 1, "Lang": 5, "VSync": {"a": 1},)"
                           R"( "Keep": 1, "AppWindowName": "w", "FullScr": null})");
  ASSERT_TRUE(LoadConfig());
  // The saved Mute comes from Config, not from the file's 1.
  Config.Mute = true;
  ASSERT_TRUE(SaveConfig());
  EXPECT_EQ(readFile("config.json"),
            R"({ "Keep" : 1, "AppWindowName" : "w", "XRes" : 1920, "YRes" : 600, "FullScr" : true, )"
            R"("FullScrDesk" : true, "VSync" : true, "Framerate" : 30, "MouseSensitivity" : 100, )"
            R"("LeftHand" : false, "Mute" : true, "VolSound" : 100, "VolMusic" : 100, "VolSpeech" : 100, )"
            R"("Lang" : "5" })");
}

// Save takes each known value from Config and only the places from the file: XRes, Mute and Lang
// keep their order but hold -1, false and "eng".
TEST_F(ConfigStoreTest, SaveWritesConfigNotTheFile) {
  writeFile("config.json", R"({"XRes": 800, "Mute": true, "Lang": "ger"})");
  Config = ConfigDefaults();
  Config.XRes = -1;
  Config.AppWindowName = "q\"b\\s/\t\x1f é";
  ASSERT_TRUE(SaveConfig());
  const std::string saved = readFile("config.json");
  EXPECT_EQ(saved.rfind(R"({ "XRes" : -1, "Mute" : false, "Lang" : "eng", "AppWindowName" : "q\"b\\s/\t\u001F é", )", 0), 0u)
      << saved;
  EXPECT_EQ(saved.back(), '}');
}

// The comment is dropped with the rest of the file's text, and the object holds no members, so all
// of them are written as when there is no file.
TEST_F(ConfigStoreTest, CommentsAreDroppedBySaving) {
  Config = ConfigDefaults();
  writeFile("config.json", "{ // note\n}");
  ASSERT_TRUE(SaveConfig());
  EXPECT_EQ(readFile("config.json"), std::string("{ ") + kDefaultMembers + " }");
}

// A top-level value that is not an object fails both load and save with the same message, and
// neither Config nor the file changes.
TEST_F(ConfigStoreTest, FileThatIsNoObjectIsRefusedAndKept) {
  for (const std::string content : {"[1, 2]", "\"text\"", "12", "null"}) {
    writeFile("config.json", content);
    Config = TConfig{};
    // A non-default XRes makes any overwrite of Config visible.
    Config.XRes = 7;
    const TConfig before = Config;

    const auto loaded = LoadConfig();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "\"config.json\" is not a valid JSON configuration file.");
    EXPECT_EQ(Config, before);

    const auto saved = SaveConfig();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "\"config.json\" is not a valid JSON configuration file.");
    EXPECT_EQ(readFile("config.json"), content);
  }
}

TEST_F(ConfigStoreTest, SyntaxErrorIsRefusedAndKept) {
  // Each text fails to parse: an empty file, an open object, a trailing comma and a string holding
  // a raw byte.
  for (const std::string content : {"", "{", R"({"XRes": 800,})", "{\"a\": \"\xff\"}"}) {
    writeFile("config.json", content);
    Config = ConfigDefaults();
    const auto loaded = LoadConfig();
    ASSERT_FALSE(loaded) << content;
    EXPECT_NE(loaded.error().find("parse error"), std::string::npos) << loaded.error();
    EXPECT_EQ(Config, ConfigDefaults());
    EXPECT_FALSE(SaveConfig());
    EXPECT_EQ(readFile("config.json"), content);
    // The folder holds only config.json, so a failed save leaves no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
  }
}

// A folder named config.json cannot be read. The error names the file and gives the system's
// reason, and saving fails too because it reads the file first.
TEST_F(ConfigStoreTest, UnreadableFileIsAnError) {
  std::filesystem::create_directory("config.json");
  const auto loaded = LoadConfig();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "Cannot read \"config.json\": Is a directory");
  EXPECT_FALSE(SaveConfig());
}

// The link points into a folder that does not exist, so the write fails and the error carries the
// system's reason.
TEST_F(ConfigStoreTest, WriteFailureIsAnError) {
  std::filesystem::create_symlink("missing/config.json", "config.json");
  Config = ConfigDefaults();
  const auto saved = SaveConfig();
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("No such file or directory"), std::string::npos) << saved.error();
}

// The codes name the player's language folders and are written to the file,
// so their order (the list's order, not alphabetical) and spelling are fixed.
TEST(LanguageTable, CodesStandInTheirStoredOrder) {
  std::string codes;
  // Each code is followed by a space, hence the space after the last one.
  for (const auto& language : LanguageTable) codes += std::string(language.Code) + " ";
  EXPECT_EQ(codes,
            "afr alb amh ara bas ben bos cat chi cro cze bul dan dut eng est fil fin fre gal ger gre heb hin hun "
            "ind ice iri ita jap kor lat lit mac mal nor per pol por pun rom rus ser slo spa swa swe tam tha tur "
            "ukr vie wel ");
}

}  // namespace
}  // namespace config_tool
