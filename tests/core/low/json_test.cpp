/*
 * Tests the JSON layer. ParseJSON turns text into a value, BindJSON stores a value into a target
 * whose members a static jsonFields lists, DecodeJSON reads a file and does both, and MarshalJSON
 * writes a target back as compact text. Each record here names its members by calling visit with a
 * name and a reference to the field. The order of those calls is also the order MarshalJSON writes
 * them in. The cases cover duplicate and case-insensitive names, null, type mismatches reported
 * only after the rest is stored, text the grammar refuses, nesting depth, and UTF-8 on input and
 * output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/low/json.hpp"
#include "support/temp_dir.hpp"

namespace low = core::low;

namespace {

// A nested target, used both as a record member and as the element type of a vector.
struct Inner {
  std::string Name;
  std::int64_t Count = 0;
  // Templated on Self so one list of members serves both a mutable target when binding and a const
  // one when writing.
  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Name", self.Name);
    visit("Count", self.Count);
  }
};

struct Record {
  // These defaults are what the null, mismatch and malformed-input tests expect to find unchanged,
  // such as XRes 7 and Title "old".
  std::string Title = "old";
  std::int64_t XRes = 7;
  bool Flag = true;
  std::vector<std::string> List = {"keep"};
  std::map<std::string, std::string> Texts = {{"eng", "old"}};
  Inner Sub = {"sub", 1};
  std::vector<Inner> Items;
  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Title", self.Title);
    visit("XRes", self.XRes);
    visit("Flag", self.Flag);
    visit("List", self.List);
    visit("Texts", self.Texts);
    visit("Sub", self.Sub);
    visit("Items", self.Items);
  }
};

// A field that differs from another only by letter case.
struct CaseTwins {
  std::int64_t xres = 0;
  std::int64_t XRes = 0;
  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    // Visited first, so a member that matches neither name exactly but matches both ignoring case,
    // such as "XRES", is stored here.
    visit("xres", self.xres);
    visit("XRes", self.XRes);
  }
};

// A floating-point target, showing that a number beyond the range of a double is refused even
// where a fraction would be accepted.
struct Floating {
  double Rate = 2;
  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("Rate", self.Rate);
  }
};

// Parses first and binds only a well-formed value. A parse error is returned as it is, and the
// record is left untouched.
low::Status bind(const std::string& json, Record& record) {
  auto value = low::ParseJSON(json);
  if (!value) return std::unexpected(value.error());
  return low::BindJSON(*value, record);
}

}  // namespace

// Record has only XRes, so every spelling matches it ignoring case and the member that comes last
// is kept. In the third case "xRes":3 wins.
TEST(DecodeJSON, LastOfDuplicateMembersWinsInEitherCase) {
  struct Case {
    const char* json;
    std::int64_t xres;
  };
  for (const Case& c : {Case{R"({"XRes":640,"xres":800})", 800}, Case{R"({"xres":800,"XRes":640})", 640},
                        Case{R"({"XRES":1,"XRes":2,"xRes":3})", 3}}) {
    Record record;
    ASSERT_TRUE(bind(c.json, record)) << c.json;
    EXPECT_EQ(record.XRes, c.xres) << c.json;
  }
}

// "XRes" and "xres" each go to their exact twin. "XRES" then goes to xres because it is visited
// first, and it overwrites the 6 because it comes later.
TEST(DecodeJSON, ExactNameWinsOverCaseInsensitiveMatch) {
  CaseTwins twins;
  auto value = low::ParseJSON(R"({"XRes":5,"xres":6,"XRES":7})");
  ASSERT_TRUE(value);
  ASSERT_TRUE(low::BindJSON(*value, twins));
  // "XRES" matches no field exactly and falls to the first case-insensitive one.
  EXPECT_EQ(twins.XRes, 5);
  // 6 from "xres" was replaced by 7 from the later "XRES".
  EXPECT_EQ(twins.xres, 7);
}

// Null keeps the old value of a string, number, boolean or nested record, but clears a list or a
// map.
TEST(DecodeJSON, NullKeepsScalarsAndRecordsAndEmptiesCollections) {
  Record record;
  ASSERT_TRUE(bind(R"({"Title":null,"XRes":null,"Flag":null,"Sub":null,"List":null,"Texts":null})", record));
  EXPECT_EQ(record.Title, "old");
  EXPECT_EQ(record.XRes, 7);
  EXPECT_TRUE(record.Flag);
  EXPECT_EQ(record.Sub.Name, "sub");
  EXPECT_TRUE(record.List.empty());
  EXPECT_TRUE(record.Texts.empty());

  Record whole;
  // A null for the whole document leaves every field of the record as it was.
  ASSERT_TRUE(bind("null", whole));
  EXPECT_EQ(whole.Title, "old");
}

// "count" in lower case still reaches Inner::Count through the case-insensitive match.
TEST(DecodeJSON, CollectionsAndNestedRecords) {
  Record record;
  ASSERT_TRUE(bind(R"({"List":["a","b"],"Texts":{"fra":"x","eng":"new"},"Sub":{"count":4},
                        "Items":[{"Name":"i1"},{"Count":2}]})",
                   record));
  // An array replaces the old contents ("keep" is gone) rather than appending to them.
  EXPECT_EQ(record.List, (std::vector<std::string>{"a", "b"}));
  // Map entries merge: existing keys stay unless replaced.
  EXPECT_EQ(record.Texts, (std::map<std::string, std::string>{{"eng", "new"}, {"fra", "x"}}));
  // A record member fills the existing record field by field.
  EXPECT_EQ(record.Sub.Name, "sub");
  EXPECT_EQ(record.Sub.Count, 4);
  ASSERT_EQ(record.Items.size(), 2u);
  EXPECT_EQ(record.Items[0].Name, "i1");
  // Each array element starts from a default Inner, so a member missing from one element leaves
  // that element's default.
  EXPECT_EQ(record.Items[1].Count, 2);
}

// The bad member sits between a good Title and a good Texts. Binding fails, yet both neighbours
// are stored, so a mismatch is skipped and reported only at the end.
TEST(DecodeJSON, TypeMismatchIsSkippedThenReportedAfterTheRestWasStored) {
  struct Case {
    const char* member;
    const char* described;
  };
  // The error quotes a number as written: 30.0 and 1e3 are refused for an integer field even
  // though their values are whole, and 9223372036854775808 is one more than the largest int64.
  const Case cases[] = {
      {R"("XRes":30.0)", "number 30.0"},
      {R"("XRes":1e3)", "number 1e3"},
      {R"("XRes":"1920")", "string"},
      {R"("XRes":9223372036854775808)", "number 9223372036854775808"},
      {R"("XRes":-99999999999999999999)", "number"},
      {R"("XRes":true)", "boolean"},
      {R"("Flag":0)", "number 0"},
      {R"("Title":7)", "number 7"},
      {R"("Title":["a"])", "array"},
      {R"("List":{"a":1})", "object"},
      {R"("Sub":"x")", "string"},
  };
  for (const Case& c : cases) {
    Record record;
    // For example {"Title":"before","XRes":30.0,"Texts":{"eng":"after"}}.
    const std::string json = std::string(R"({"Title":"before",)") + c.member + R"(,"Texts":{"eng":"after"}})";
    auto result = bind(json, record);
    ASSERT_FALSE(result) << json;
    EXPECT_NE(result.error().text.find(c.described), std::string::npos) << result.error().text;
    EXPECT_EQ(record.Title, "before") << json;
    EXPECT_EQ(record.Texts.at("eng"), "after") << json;
  }
}

// Both members mismatch, and only the first, XRes, is named.
TEST(DecodeJSON, FirstMismatchIsTheOneReported) {
  Record record;
  auto result = bind(R"({"XRes":"a","Flag":1})", record);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().text.find("'XRes'"), std::string::npos) << result.error().text;
}

// Unknown members must still be well-formed, but values that no field could hold are accepted,
// because nothing is stored: huge numbers and unpaired surrogate escapes.
TEST(DecodeJSON, UnknownMembersOfAnyWellFormedValueAreSkipped) {
  const char* members[] = {
      R"("Other":{"x":[1,{"y":null}]})",
      R"("More":[true])",
      R"("Num":1.5)",
      // Beyond the range of a double, both ways, and beyond 64 bits.
      R"("Big":1e400)",
      R"("Small":-1E-400)",
      R"("Long":-123456789012345678901234567890)",
      // Escaped surrogates without their partners.
      R"("Lone":"\ud800")",
      R"("Low":["\udc00x"])",
  };
  for (const char* member : members) {
    Record record;
    // The known member comes after the skipped one, so skipping must consume exactly the unknown
    // value.
    const std::string json = std::string("{") + member + R"(,"XRes":3})";
    ASSERT_TRUE(bind(json, record)) << json;
    EXPECT_EQ(record.XRes, 3) << json;
  }
}

// A high and low escape pair joins into one four-byte character. An escape without its partner
// becomes the three-byte replacement character, and a high one followed by anything else yields
// the replacement and then that character.
TEST(DecodeJSON, EscapedSurrogatesPairUpOrReadAsReplacementCharacters) {
  struct Case {
    const char* json;
    std::string text;
  };
  const Case cases[] = {
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("a\ud800")", "a\xEF\xBF\xBD"},
      {R"("\udc00\ud800")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"("\ud800\u0041")", "\xEF\xBF\xBD" "A"},
      {R"("\u00e9\u20AC\/\b\f\n\r\t")", "\xC3\xA9\xE2\x82\xAC/\b\f\n\r\t"},
  };
  for (const Case& c : cases) {
    auto value = low::ParseJSON(c.json);
    ASSERT_TRUE(value) << c.json << ": " << value.error().text;
    std::string text;
    // The target can be a plain string instead of a record.
    ASSERT_TRUE(low::BindJSON(*value, text)) << c.json;
    EXPECT_EQ(text, c.text) << c.json;
  }
}

// 1e400 parses but fits neither int64 nor double, so binding fails and both fields keep their
// defaults.
TEST(DecodeJSON, NumberBeyondTheRangeOfItsFieldIsAMismatch) {
  Record record;
  auto result = bind(R"({"XRes":1e400})", record);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().text.find("number 1e400"), std::string::npos) << result.error().text;
  EXPECT_EQ(record.XRes, 7);

  Floating floating;
  auto value = low::ParseJSON(R"({"Rate":-1e400})");
  ASSERT_TRUE(value);
  EXPECT_FALSE(low::BindJSON(*value, floating));
  EXPECT_EQ(floating.Rate, 2);
}

TEST(ParseJSON, RefusesWhatTheGrammarDoesNot) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after an embedded NUL in the string, so a NUL after or before a
  // complete value must be refused, not read as an end of text.
  const std::string texts[] = {
      "{\"XRes\":640}\0garbage"s,
      "{\"XRes\":640}\0"s,
      "\0{}"s,
      "{\"a\":1,}",
      "[1,]",
      "{'a':1}",
      "{\"a\" 1}",
      "[01]",
      "[1.]",
      "[.5]",
      "[-]",
      "[1e]",
      "[+1]",
      "[tru]",
      "[NaN]",
      "\"a\tb\"",
      "\"\\x\"",
      "\"\\u12G4\"",
      "\"caf\xE9\"",
      "\"\xED\xA0\x80\"",  // a surrogate written as bytes
      "\"\xC0\xAF\"",      // an overlong form
      "\"open",
      "[1 2]",
      "{\"a\":1}}",
  };
  for (const std::string& text : texts) {
    auto value = low::ParseJSON(text);
    EXPECT_FALSE(value) << testing::PrintToString(text);
  }
  auto located = low::ParseJSON("{\n  \"a\": x}");
  ASSERT_FALSE(located);
  EXPECT_TRUE(located.error().text.starts_with("syntax error at line 2, column 8: ")) << located.error().text;
}

// Unreadable files and content that is malformed or mismatched get different error prefixes.
TEST(DecodeJSON, FileErrorsCarryTheirSentences) {
  testing_support::TempDir dir;
  Record record;
  auto missing = low::DecodeJSON("missing.json", record);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().text.starts_with("Cannot read json: ")) << missing.error().text;

  // Malformed content stores nothing, even what came before the fault.
  for (const char* text :
       {R"({"XRes":5,)", R"({"XRes":5} x)", "", R"({"XRes":5}{})", "// c\n{}", "\xEF\xBB\xBF{\"XRes\":5}"}) {
    testing_support::writeFile("bad.json", text);
    Record untouched;
    auto bad = low::DecodeJSON("bad.json", untouched);
    ASSERT_FALSE(bad) << text;
    EXPECT_TRUE(bad.error().text.starts_with("Cannot unmarshal json data: ")) << bad.error().text;
    // Even {"XRes":5, keeps XRes 7: parsing must succeed in full before anything is bound.
    EXPECT_EQ(untouched.XRes, 7) << text;
  }

  testing_support::writeFile("mismatch.json", R"( {"XRes":"1"} )");
  auto mismatch = low::DecodeJSON("mismatch.json", record);
  ASSERT_FALSE(mismatch);
  // A type mismatch found while binding carries the same prefix as malformed content.
  EXPECT_TRUE(mismatch.error().text.starts_with("Cannot unmarshal json data: cannot store string"))
      << mismatch.error().text;
}

// 10000 nested arrays are the most accepted. At 10001 the parser refuses with a depth error, and
// 3000000 shows the limit is checked instead of running out of stack.
TEST(DecodeJSON, NestingTooDeepFailsInsteadOfExhaustingTheStack) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(low::ParseJSON(nested(10000)));
  for (std::size_t depth : {std::size_t{10001}, std::size_t{3000000}}) {
    auto deep = low::ParseJSON(nested(depth));
    ASSERT_FALSE(deep) << depth;
    EXPECT_NE(deep.error().text.find("depth"), std::string::npos) << deep.error().text;
  }
}

// A plain string can be decoded directly from a file. A null leaves it unchanged, and a number is
// a mismatch.
TEST(DecodeJSON, PlainTextAndListTargets) {
  testing_support::TempDir dir;
  testing_support::writeFile("id.json", "\"verse1\"\n");
  std::string id = "x";
  ASSERT_TRUE(low::DecodeJSON("id.json", id));
  EXPECT_EQ(id, "verse1");

  testing_support::writeFile("null.json", " null ");
  ASSERT_TRUE(low::DecodeJSON("null.json", id));
  EXPECT_EQ(id, "verse1");

  testing_support::writeFile("num.json", "5");
  EXPECT_FALSE(low::DecodeJSON("num.json", id));
}

// Members follow jsonFields order, map keys come out sorted, and the empty Items vector is written
// as [].
TEST(EncodeJSON, CompactRecordInFieldOrderWithSortedMaps) {
  Record record;
  record.Texts = {{"zz", "1"}, {"aa", "2"}};
  auto text = low::MarshalJSON(record);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            R"({"Title":"old","XRes":7,"Flag":true,"List":["keep"],"Texts":{"aa":"2","zz":"1"},)"
            R"("Sub":{"Name":"sub","Count":1},"Items":[]})");
}

// Ill-formed bytes become replacement characters in both values and map keys, while well-formed
// UTF-8 such as "ok é" passes through unchanged.
TEST(EncodeJSON, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
  auto text = low::MarshalJSON(std::vector<std::string>{"caf\xE9", "\xff\xfe", "ok \xC3\xA9"});
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(*text, "[\"caf\xEF\xBF\xBD\",\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"ok \xC3\xA9\"]");
  std::map<std::string, std::string> keyed{{"k\x80", "v"}};
  auto map = low::MarshalJSON(keyed);
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, "{\"k\xEF\xBF\xBD\":\"v\"}");
}
