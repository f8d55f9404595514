// Request targets of the preview's HTTP server: what a browser sends is understood, and hostile
// or malformed targets get the right refusal instead of reaching a handler.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/http_server.h"

namespace purrcast::host {
namespace {

// One percentDecode case; a nullopt expectation means the text must be refused.
struct DecodeCase {
  std::string text;
  bool plusIsSpace;
  std::optional<std::string> expected;
};

TEST(PercentDecodeTest, DecodesEscapesAndRefusesBrokenOnes) {
  // Escapes are accepted in lower case too, "%25" yields a literal percent sign, '+' becomes a
  // space only when plusIsSpace is set, and an escaped slash is decoded rather than kept. A
  // cut-off or non-hex escape is refused, and an encoded NUL is refused in either mode.
  const DecodeCase cases[] = {
      {"plain", false, "plain"},
      {"a%41b", false, "aAb"},
      {"%e3%81%8b", false, "\xe3\x81\x8b"},
      {"100%25", false, "100%"},
      {"a+b", true, "a b"},
      {"a+b", false, "a+b"},
      {"%2F..%2Fetc", false, "/../etc"},
      {"%", false, std::nullopt},
      {"%4", false, std::nullopt},
      {"ab%4", false, std::nullopt},
      {"%zz", false, std::nullopt},
      {"%4g", false, std::nullopt},
      {"%00", false, std::nullopt},
      {"name%00.png", true, std::nullopt},
  };
  // Streaming the text labels a failing case.
  for (const auto& testCase : cases) {
    EXPECT_EQ(percentDecode(testCase.text, testCase.plusIsSpace), testCase.expected) << testCase.text;
  }
}

TEST(ParseRequestTargetTest, ReadsPathAndQuery) {
  // The value is UTF-8 in escapes with '+' for a space, "empty" has no '=', "&&" leaves an empty
  // segment, and "x=" has an empty value.
  auto parsed = parseRequestTarget(
      "/render?kind=HermesWidget&family=systemSmall&theme=neonGreen&city=San+Jos%C3%A9&empty&&x=");
  ASSERT_EQ(parsed.errorStatus, 0) << parsed.error;
  EXPECT_EQ(parsed.path, "/render");
  // The empty segment adds no entry, and a name without '=' maps to an empty value.
  const std::map<std::string, std::string> expected = {{"kind", "HermesWidget"},
                                                       {"family", "systemSmall"},
                                                       {"theme", "neonGreen"},
                                                       {"city", "San Jos\xc3\xa9"},
                                                       {"empty", ""},
                                                       {"x", ""}};
  EXPECT_EQ(parsed.query, expected);

  // With no '?' the whole target is the path, decoded, and the query stays empty.
  auto plainPath = parseRequestTarget("/a%20b");
  ASSERT_EQ(plainPath.errorStatus, 0) << plainPath.error;
  EXPECT_EQ(plainPath.path, "/a b");
  EXPECT_TRUE(plainPath.query.empty());
}

struct RefusalCase {
  std::string name;
  std::string target;
  int status;
};

TEST(ParseRequestTargetTest, RefusesMalformedAndHostileTargets) {
  // Forty otherwise valid parameters, each refused only for their count, so the limit lies below
  // forty.
  std::string manyParameters = "/render?";
  for (int index = 0; index < 40; ++index) manyParameters += "p" + std::to_string(index) + "=1&";

  // Only the oversized target gets 414; every other case gets 400. The "%6Bind" case shows that
  // names are decoded before duplicates are checked.
  const RefusalCase cases[] = {
      {"empty", "", 400},
      {"absolute form", "http://example.com/", 400},
      {"asterisk", "*", 400},
      {"space in target", "/a b", 400},
      {"raw non-ascii", "/caf\xc3\xa9", 400},
      {"control character", "/a\x01", 400},
      {"fragment", "/#top", 400},
      {"bad escape in path", "/%zz", 400},
      {"truncated escape in path", "/render%2", 400},
      {"encoded nul in path", "/render%00.png", 400},
      {"bad escape in query", "/render?kind=%G1", 400},
      {"bad escape in query name", "/render?%=1", 400},
      {"parameter twice", "/render?kind=A&kind=B", 400},
      {"parameter twice once encoded", "/render?kind=A&%6Bind=B", 400},
      {"too many parameters", manyParameters, 400},
      {"huge target", "/" + std::string(9000, 'a'), 414},
  };
  for (const auto& testCase : cases) {
    auto parsed = parseRequestTarget(testCase.target);
    EXPECT_EQ(parsed.errorStatus, testCase.status) << testCase.name << ": " << parsed.error;
    // Every refusal must also carry a message, not just a status.
    EXPECT_FALSE(parsed.error.empty()) << testCase.name;
  }
}

// These parse without error, and the parser is not required to resolve dot segments. The test only
// asks that none of them lands on a real route.
TEST(ParseRequestTargetTest, KeepsTraversalPathsForTheRouterToRefuse) {
  // The server serves no files; the router matches whole paths, so these end as 404.
  for (std::string target : {"/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/render/../../etc/passwd"}) {
    auto parsed = parseRequestTarget(target);
    ASSERT_EQ(parsed.errorStatus, 0) << target;
    EXPECT_NE(parsed.path, "/") << target;
    EXPECT_NE(parsed.path, "/render") << target;
  }
}

}  // namespace
}  // namespace purrcast::host
