#include "store/store_json.h"

#include <gtest/gtest.h>

#include <sstream>

namespace purrcast::store {
namespace {

TEST(StoreJson, RoundTripsEveryKind) {
  std::map<std::string, Value> values = {
      {"city", std::string("Dublin")}, {"temperature", std::int64_t{14}}, {"latitude", 53.35},
      {"flag", true}, {"bands", std::vector<std::int64_t>{0, 1, 2}}, {"names", std::vector<std::string>{"a"}}};
  // Comparing the maps compares each variant's alternative as well as its value, so 14 must come
  // back an integer and 53.35 a real.
  auto parsed = parseTypedJson(toTypedJson(values).dump());
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.values, values);
}

TEST(StoreJson, RejectsTheWholeDocumentAndSaysWhere) {
  struct Case {
    const char* document;
    const char* messagePart;
  };
  // Each document is broken in one way, and the expected fragment is the part of the error that
  // locates it: the key, the array element, or the kind. 18446744073709551615 is 2^64 minus 1,
  // above the largest int64.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "JSON object"},
      {R"({"a": {"kind": "integer", "value": 1}, "b": {"kind": "integer", "value": 1.5}})", "key \"b\""},
      {R"({"a": {"kind": "integers", "value": [1, "2"]}})", "element 1"},
      {R"({"a": {"kind": "colour", "value": 1}})", "unknown kind"},
      {R"({"a": {"value": 1}})", "\"kind\""},
      {R"({"a": {"kind": "integer", "value": 18446744073709551615}})", "64-bit"},
      {R"({"a": 5})", "expected an object"},
      {R"({"a": [1]})", "expected an object"},
      {R"({"a": {"kind": "integers", "value": [[1]]}})", "nests"},
      // A key cut at its NUL would collide with another key and lose a row.
      {R"({"a\u0000x": {"kind": "integer", "value": 1}})", R"(key "a\u0000x": the key contains a NUL character)"},
  };
  for (const Case& example : cases) {
    auto parsed = parseTypedJson(example.document);
    EXPECT_FALSE(parsed.ok()) << example.document;
    EXPECT_NE(parsed.error.find(example.messagePart), std::string::npos) << parsed.error;
    // Values must be empty even where an earlier key was sound, as "a" is in the third case.
    EXPECT_TRUE(parsed.values.empty());
  }
}

// Bounds are checked while the text is read, before the rest of a huge document is parsed.
TEST(StoreJson, RefusesWhatTheSuiteCouldNotHold) {
  auto entry = [](const std::string& key, const std::string& kind, const std::string& value) {
    // Builds a one-key document whose entry has the given kind and raw JSON value text.
    return "{\"" + key + "\": {\"kind\": \"" + kind + "\", \"value\": " + value + "}}";
  };
  auto integers = [](std::size_t count) {
    std::string text = "[";
    // Writes count zeros separated by commas, e.g. 3 gives [0,0,0].
    for (std::size_t index = 0; index < count; ++index) text += index ? ",0" : "0";
    return text + "]";
  };
  struct Case {
    std::string document;
    std::string messagePart;
  };
  // The document case is kMaximumImportBytes spaces plus "{}", two bytes over: 4194306 against
  // 4194304. The two half-size strings fill the value bound between them, and the array's own
  // quotes, comma and brackets put the total over it, at 65543.
  const Case cases[] = {
      {entry("s", "string", "\"" + std::string(kMaximumValueBytes + 1, 'x') + "\""), "key \"s\": a string of more than 65536 bytes"},
      {entry("b", "integers", integers(kMaximumArrayElements + 1)), "key \"b\": more than 1440 elements"},
      {entry("n", "strings", "[\"" + std::string(kMaximumValueBytes / 2, 'x') + "\", \"" + std::string(kMaximumValueBytes / 2, 'x') + "\"]"),
       "key \"n\": 65543 bytes; at most 65536"},
      {entry(std::string(kMaximumKeyBytes + 1, 'k'), "integer", "1"), "bytes long; at most 256"},
      {std::string(kMaximumImportBytes, ' ') + "{}", "the document is 4194306 bytes; at most 4194304"},
  };
  for (const Case& example : cases) {
    const TypedImport parsed = parseTypedJson(example.document);
    EXPECT_NE(parsed.error.find(example.messagePart), std::string::npos) << parsed.error;
    EXPECT_TRUE(parsed.values.empty());
  }
  // At the bounds, and a repeated key: the last one wins, as in any JSON object.
  const TypedImport accepted = parseTypedJson(
      "{\"s\": {\"value\": \"" + std::string(kMaximumValueBytes, 'x') + "\", \"kind\": \"string\"}, \"b\": " +
      R"({"kind": "integers", "value": )" + integers(kMaximumArrayElements) +
      R"(}, "t": {"kind": "integer", "value": 1}, "t": {"kind": "integer", "value": 2}})");
  // The s entry lists value before kind, so the order of members inside an entry must not matter.
  ASSERT_TRUE(accepted.ok()) << accepted.error;
  EXPECT_EQ(std::get<std::string>(accepted.values.at("s")).size(), kMaximumValueBytes);
  EXPECT_EQ(std::get<std::vector<std::int64_t>>(accepted.values.at("b")).size(), kMaximumArrayElements);
  // Both t entries parse, and the second, 2, replaces the first.
  EXPECT_EQ(std::get<std::int64_t>(accepted.values.at("t")), 2);
}

// The dump is written entry by entry, in the same text the whole document would print as.
TEST(StoreJson, WriterPrintsTheWholeDocumentsText) {
  // The third map mixes an empty array, a key with a NUL inside, and "caf\xE9", which is not valid
  // UTF-8.
  const std::map<std::string, Value> examples[] = {
      {},
      {{"city", std::string("Dublin")}},
      {{"bands", std::vector<std::int64_t>{}}, {"names", std::vector<std::string>{"a", "caf\xE9"}},
       {std::string("a\0x", 3), 1.5}, {"z", true}},
  };
  for (const auto& values : examples) {
    std::ostringstream streamed;
    TypedJsonWriter writer(streamed);
    for (const auto& [key, value] : values) writer.add(key, value);
    writer.finish();
    // The dump uses a two-space indent, no ASCII escaping, and replacement instead of an exception
    // for invalid UTF-8; the streamed text must also end with one more newline.
    EXPECT_EQ(streamed.str(), toTypedJson(values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  }
}

}  // namespace
}  // namespace purrcast::store
