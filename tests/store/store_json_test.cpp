#include "store/store_json.h"

#include <gtest/gtest.h>

namespace purrcast::store {
namespace {

TEST(StoreJson, RoundTripsEveryKind) {
  std::map<std::string, Value> values = {
      {"city", std::string("Dublin")}, {"temperature", std::int64_t{14}}, {"latitude", 53.35},
      {"flag", true}, {"bands", std::vector<std::int64_t>{0, 1, 2}}, {"names", std::vector<std::string>{"a"}}};
  auto parsed = parseTypedJson(toTypedJson(values).dump());
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.values, values);
}

TEST(StoreJson, RejectsTheWholeDocumentAndSaysWhere) {
  struct Case {
    const char* document;
    const char* messagePart;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "JSON object"},
      {R"({"a": {"kind": "integer", "value": 1}, "b": {"kind": "integer", "value": 1.5}})", "key \"b\""},
      {R"({"a": {"kind": "integers", "value": [1, "2"]}})", "element 1"},
      {R"({"a": {"kind": "colour", "value": 1}})", "unknown kind"},
      {R"({"a": {"value": 1}})", "\"kind\""},
      {R"({"a": {"kind": "integer", "value": 18446744073709551615}})", "64-bit"},
  };
  for (const Case& example : cases) {
    auto parsed = parseTypedJson(example.document);
    EXPECT_FALSE(parsed.ok()) << example.document;
    EXPECT_NE(parsed.error.find(example.messagePart), std::string::npos) << parsed.error;
    EXPECT_TRUE(parsed.values.empty());
  }
}

}  // namespace
}  // namespace purrcast::store
