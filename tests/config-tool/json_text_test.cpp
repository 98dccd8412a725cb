#include "config-tool/json_text.hpp"

#include <gtest/gtest.h>

namespace config_tool {
namespace {

using Json = nlohmann::ordered_json;

struct TextCase {
  const char* input;  // JSON as read from a file
  const char* written;
};

class CompactJsonTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(CompactJsonTextCase, WritesTheFileForm) {
  const auto& [input, written] = GetParam();
  EXPECT_EQ(CompactJsonText(Json::parse(input)), written);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CompactJsonTextCase,
    testing::Values(
        TextCase{R"({})", R"({})"},
        TextCase{R"({"a":1,"b":-2,"c":true,"d":false,"e":null})",
                 R"({ "a" : 1, "b" : -2, "c" : true, "d" : false, "e" : null })"},
        TextCase{R"({"a":[1,2],"b":[],"c":{"d":{}}})", R"({ "a" : [1, 2], "b" : [], "c" : { "d" : {} } })"},
        TextCase{R"([{"a":[[]]}])", R"([{ "a" : [[]] }])"},
        // Fractions survive, whole ones too, so a second save reads the same value.
        TextCase{R"({"a":0.1,"b":2.0,"c":-1.5e300,"d":1e-7})",
                 R"({ "a" : 0.1, "b" : 2.0, "c" : -1.5e+300, "d" : 1e-07 })"},
        TextCase{R"({"a":18446744073709551615,"b":-9223372036854775808})",
                 R"({ "a" : 18446744073709551615, "b" : -9223372036854775808 })"},
        TextCase{R"({"q\"b\\s/":"q\"b\\s/"})", R"({ "q\"b\\s/" : "q\"b\\s/" })"},
        TextCase{R"({"c":"\b\t\n\f\r\u0000\u0001\u001f\u007f"})",
                 "{ \"c\" : \"\\b\\t\\n\\f\\r\\u0000\\u0001\\u001F\x7f\" }"},
        TextCase{R"({"k\n":"\u00e9\u4e2d\ud83d\ude00"})", "{ \"k\\n\" : \"é中😀\" }"}));

}  // namespace
}  // namespace config_tool
