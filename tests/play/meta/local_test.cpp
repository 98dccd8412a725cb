/*
 * Checks the verse list kept by meta::Local. The list is sorted by title in the configured
 * language by comparing raw bytes. The selected verse is chosen either from the id saved in the
 * control state or from an index that wraps at both ends, and each selection writes the chosen
 * verse's id back into control.SelVerseId. The helpers build bare VerseInfo entries holding only
 * an id and titles keyed by language.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meta_fixture.hpp"
#include "play/meta/local.hpp"

namespace meta = play::meta;
using play::verse::TextByLang;
using play::verse::VerseInfo;

namespace {

struct Titled {
  std::string id;
  TextByLang title;
};

std::vector<VerseInfo> infos(const std::vector<Titled>& verses) {
  std::vector<VerseInfo> list;
  for (const auto& verse : verses) {
    VerseInfo info;
    info.Id = verse.id;
    info.Title = verse.title;
    list.push_back(std::move(info));
  }
  return list;
}

std::vector<std::string> ids(const std::vector<VerseInfo>& list) {
  std::vector<std::string> got;
  for (const auto& info : list) got.push_back(info.Id);
  return got;
}

class MetaLocal : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    build();
  }
};

TEST_F(MetaLocal, SortsByTitleBytesWithTheExchangeSort) {
  struct Case {
    const char* name;
    std::vector<Titled> catalogue;
    std::vector<std::string> want;
  };
  // Titles missing in the sort language sort ahead of titled ones. Uppercase bytes come before
  // lowercase, a lead byte above 0x7F comes last, and a title that is a prefix of another goes
  // first.
  const std::vector<Case> cases{
      // The exchange sort moves V1 behind V2 on its way: equal titles come out reversed here.
      {"equal titles", {{"V1", {{"eng", "B"}}}, {"V2", {{"eng", "B"}}}, {"V3", {{"eng", "A"}}}}, {"V3", "V2", "V1"}},
      {"no title in the language",
       {{"a", {{"eng", "Alpha"}}}, {"b", {{"fra", "Bravo"}}}, {"c", {}}},
       {"b", "c", "a"}},
      {"bytes, not letters",
       {{"lower", {{"eng", "apple"}}}, {"accent", {{"eng", "\xc3\x89mile"}}}, {"upper", {{"eng", "Zebra"}}}},
       {"upper", "lower", "accent"}},
      {"a prefix first", {{"long", {{"eng", "Abc"}}}, {"short", {{"eng", "Ab"}}}}, {"short", "long"}},
      {"one verse", {{"only", {{"eng", "X"}}}}, {"only"}},
  };
  for (const auto& c : cases) {
    meta::Local local;
    local.verseInfos = infos(c.catalogue);
    local.sortVerseInfosByTitle(*engine);
    EXPECT_EQ(ids(local.verseInfos), c.want) << c.name;
  }
}

TEST_F(MetaLocal, SelectsTheSavedVerseOrElseTheFirstAndStoresItsId) {
  struct Case {
    std::string saved;
    std::int64_t want;
    std::string stored;
  };
  const std::vector<Case> cases{
      {"V2", 1, "V2"},
      {"V3", 2, "V3"},
      {"nowhere", 0, "V1"},
      {"", 0, "V1"},
      {"v2", 0, "V1"},  // byte for byte
  };
  meta::Local& local = states.Local.emplace<meta::Local>();
  local.verseInfos = infos({{"V1", {}}, {"V2", {}}, {"V3", {}}});
  for (const auto& c : cases) {
    control.SelVerseId = c.saved;
    // 7 lies outside the three verses, so each expectation shows that the call overwrote it.
    local.iSelVerse = 7;
    // The id must match byte for byte; a missing, empty or differently cased id falls back to
    // index 0 and stores V1's id.
    meta::setVerseFromId(states);
    EXPECT_EQ(local.iSelVerse, c.want) << c.saved;
    EXPECT_EQ(control.SelVerseId, c.stored) << c.saved;
  }
}

TEST_F(MetaLocal, SelectsByIndexWrappingAtBothEnds) {
  struct Case {
    std::size_t verses;
    std::int64_t index;
    std::int64_t want;
  };
  // With three verses, -1 wraps to 2 and 3 wraps to 0; with one verse, both -1 and 1 land on 0.
  const std::vector<Case> cases{
      {3, -1, 2}, {3, 3, 0}, {3, 1, 1}, {3, 0, 0}, {1, -1, 0}, {1, 1, 0},
  };
  for (const auto& c : cases) {
    // Emplacing anew for each case resets the Local held in states before its list is filled.
    meta::Local& local = states.Local.emplace<meta::Local>();
    const std::vector<Titled> all{{"V1", {}}, {"V2", {}}, {"V3", {}}};
    local.verseInfos = infos(std::vector<Titled>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.verses)));
    meta::setVerseByIndex(states, c.index);
    EXPECT_EQ(local.iSelVerse, c.want) << c.verses << " verses, index " << c.index;
    EXPECT_EQ(control.SelVerseId, local.verseInfos[static_cast<std::size_t>(c.want)].Id);
  }
}

// The configured language decides, also when its folder is missing and the
// strings come from "langs/eng".
class MetaLocalFrench : public MetaLocal {
 protected:
  std::string lang() const override { return "fra"; }
};

TEST_F(MetaLocalFrench, SortKeyIsTheConfiguredLanguageWithoutItsFolder) {
  // The folder falls back to "langs/eng" although the configured language is "fra".
  ASSERT_EQ(engine->LangFullDir(), "langs/eng");
  meta::Local local;
  local.verseInfos = infos({{"a", {{"eng", "A"}, {"fra", "Z"}}}, {"b", {{"eng", "B"}, {"fra", "Y"}}}});
  local.sortVerseInfosByTitle(*engine);
  // The "fra" titles Z and Y put b before a, the reverse of the order the "eng" titles would give.
  EXPECT_EQ(ids(local.verseInfos), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
