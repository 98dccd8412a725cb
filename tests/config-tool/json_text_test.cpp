/*
 * Tests ParseJsonText and CompactJsonText. The parser accepts JSON with comments and returns
 * either a value or a located "parse error" text. The writer puts the value on one line, with " :
 * " after keys, ", " between items and spaces inside non-empty braces. The cases pin numbers kept
 * as written, string escapes, repeated keys and the nesting limit.
 */
#include "config-tool/json_text.hpp"

#include <gtest/gtest.h>

namespace config_tool {
namespace {

struct TextCase {
  const char* input;  // JSON as read from a file
  // The expected output of CompactJsonText for that input.
  const char* written;
};

// Names the case by its input, so that test names stay the same from run to run.
void PrintTo(const TextCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.input)); }

class CompactJsonTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(CompactJsonTextCase, WritesTheFileForm) {
  const auto& [input, written] = GetParam();
  const auto parsed = ParseJsonText(input);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(CompactJsonText(*parsed), written);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CompactJsonTextCase,
    testing::Values(
        TextCase{R"({})", R"({})"},
        TextCase{R"({"a":1,"b":-2,"c":true,"d":false,"e":null})",
                 R"({ "a" : 1, "b" : -2, "c" : true, "d" : false, "e" : null })"},
        TextCase{R"({"a":[1,2],"b":[],"c":{"d":{}}})", R"({ "a" : [1, 2], "b" : [], "c" : { "d" : {} } })"},
        TextCase{R"([{"a":[[]]}])", R"([{ "a" : [[]] }])"},
        // Numbers are written as they were written, whatever their size.
        TextCase{R"({"a":0.1,"b":2.0,"c":-1.5e300,"d":1e-7,"e":2.50,"f":1E+5})",
                 R"({ "a" : 0.1, "b" : 2.0, "c" : -1.5e300, "d" : 1e-7, "e" : 2.50, "f" : 1E+5 })"},
        TextCase{R"({"a":1e400,"b":-1e-400,"c":[123456789012345678901234567890]})",
                 R"({ "a" : 1e400, "b" : -1e-400, "c" : [123456789012345678901234567890] })"},
        TextCase{R"({"a":18446744073709551615,"b":-9223372036854775808})",
                 R"({ "a" : 18446744073709551615, "b" : -9223372036854775808 })"},
        TextCase{R"({"q\"b\\s/":"q\"b\\s/"})", R"({ "q\"b\\s/" : "q\"b\\s/" })"},
        TextCase{R"({"c":"\b\t\n\f\r\u0000\u0001\u001f\u007f"})",
                 "{ \"c\" : \"\\b\\t\\n\\f\\r\\u0000\\u0001\\u001F\x7f\" }"},
        TextCase{R"({"k\n":"\u00e9\u4e2d\ud83d\ude00"})", "{ \"k\\n\" : \"é中😀\" }"},
        // A repeated key keeps the place of its first member and the value of its last.
        TextCase{R"({"a":1,"b":2,"a":{"x":3},"c":4,"a":5})", R"({ "a" : 5, "b" : 2, "c" : 4 })"},
        TextCase{"// heading\n{ /* a */ \"a\" /* b */ : /**/ [1 // c\n , 2] } /* end */",
                 R"({ "a" : [1, 2] })"}));

TEST(ParseJsonText, RefusesWhatTheGrammarDoesNot) {
  using namespace std::string_literals;
  // Each text breaks the grammar: trailing commas, single quotes, a leading zero, a bare sign or
  // exponent, a plus, NaN, a raw tab in a string, an unknown escape, unpaired surrogates, strings
  // with raw bytes, an unclosed comment, text after the value, and 1001 nested arrays.
  const std::string texts[] = {
      "",
      "{",
      R"({"a":1,})",
      "[1,]",
      "{'a':1}",
      "[01]",
      "[1.]",
      "[-]",
      "[1e]",
      "[+1]",
      "[NaN]",
      "[tru]",
      "\"a\tb\"",
      "\"\\x\"",
      "\"\\ud800\"",
      "\"\\udc00\"",
      "\"\\ud800\\u0041\"",
      "\"caf\xE9\"",
      "\"\xED\xA0\x80\"",
      "{} /* open",
      "[1] 2",
      "{}\0x"s,
      std::string(1001, '[') + std::string(1001, ']'),
  };
  for (const std::string& text : texts) {
    const auto parsed = ParseJsonText(text);
    ASSERT_FALSE(parsed) << testing::PrintToString(text);
    EXPECT_TRUE(parsed.error().starts_with("parse error at line ")) << parsed.error();
  }
  const auto located = ParseJsonText("{\n  \"a\": x}");
  ASSERT_FALSE(located);
  // Lines and columns count from 1. On the second line, x follows two spaces, "a", the colon and a
  // space, so it stands in column 8.
  EXPECT_EQ(located.error(), "parse error at line 2, column 8: expected a value, not 'x'");
  // 1000 nested arrays still parse, so the depth limit lies between 1000 and 1001.
  EXPECT_TRUE(ParseJsonText(std::string(1000, '[') + std::string(1000, ']')));
}

}  // namespace
}  // namespace config_tool
