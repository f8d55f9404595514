// Request parsing of the preview's HTTP server: what a browser sends is understood, and hostile
// or malformed requests get the right refusal instead of reaching a handler.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/http_server.h"

namespace purrcast::host {
namespace {

struct DecodeCase {
  std::string text;
  bool plusIsSpace;
  std::optional<std::string> expected;
};

TEST(PercentDecodeTest, DecodesEscapesAndRefusesBrokenOnes) {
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
  for (const auto& testCase : cases) {
    EXPECT_EQ(percentDecode(testCase.text, testCase.plusIsSpace), testCase.expected) << testCase.text;
  }
}

std::string requestText(const std::string& requestLine, const std::string& headers = "Host: 127.0.0.1:8787\r\n") {
  return requestLine + "\r\n" + headers + "\r\n";
}

TEST(ParseRequestTest, ReadsPathQueryAndHost) {
  auto parsed = parseRequest(requestText(
      "GET /render?kind=HermesWidget&family=systemSmall&theme=neonGreen&city=San+Jos%C3%A9&empty&&x= HTTP/1.1",
      "Host: 127.0.0.1:8787\r\nUser-Agent: test\r\nAccept: image/png\r\n"));
  ASSERT_TRUE(parsed.request) << parsed.error;
  EXPECT_EQ(parsed.request->method, "GET");
  EXPECT_EQ(parsed.request->path, "/render");
  EXPECT_EQ(parsed.request->host, "127.0.0.1:8787");
  const std::map<std::string, std::string> expected = {{"kind", "HermesWidget"},
                                                       {"family", "systemSmall"},
                                                       {"theme", "neonGreen"},
                                                       {"city", "San Jos\xc3\xa9"},
                                                       {"empty", ""},
                                                       {"x", ""}};
  EXPECT_EQ(parsed.request->query, expected);
}

TEST(ParseRequestTest, AcceptsBareLineFeedsAndDecodesThePath) {
  auto parsed = parseRequest("GET /a%20b HTTP/1.0\nHost: localhost:1\n\n");
  ASSERT_TRUE(parsed.request) << parsed.error;
  EXPECT_EQ(parsed.request->path, "/a b");
  EXPECT_TRUE(parsed.request->query.empty());
}

struct RefusalCase {
  std::string name;
  std::string head;
  int status;
};

TEST(ParseRequestTest, RefusesMalformedAndHostileRequests) {
  std::string manyParameters = "GET /render?";
  for (int index = 0; index < 40; ++index) manyParameters += "p" + std::to_string(index) + "=1&";
  std::string manyHeaders;
  for (int index = 0; index < 70; ++index) manyHeaders += "X-Header-" + std::to_string(index) + ": 1\r\n";

  const RefusalCase cases[] = {
      {"empty", "", 400},
      {"no version", "GET /\r\n\r\n", 400},
      {"two spaces only", "GET  HTTP/1.1\r\n\r\n", 400},
      {"unknown protocol", requestText("GET / FTP/1.0"), 400},
      {"newer http", requestText("GET / HTTP/2.0"), 505},
      {"method not a token", requestText("G(T / HTTP/1.1"), 400},
      {"absolute form", requestText("GET http://example.com/ HTTP/1.1"), 400},
      {"asterisk", requestText("OPTIONS * HTTP/1.1"), 400},
      {"space in target", requestText("GET /a b HTTP/1.1"), 400},
      {"raw non-ascii", requestText("GET /caf\xc3\xa9 HTTP/1.1"), 400},
      {"control character", requestText("GET /a\x01 HTTP/1.1"), 400},
      {"fragment", requestText("GET /#top HTTP/1.1"), 400},
      {"bad escape in path", requestText("GET /%zz HTTP/1.1"), 400},
      {"truncated escape in path", requestText("GET /render%2 HTTP/1.1"), 400},
      {"encoded nul in path", requestText("GET /render%00.png HTTP/1.1"), 400},
      {"bad escape in query", requestText("GET /render?kind=%G1 HTTP/1.1"), 400},
      {"bad escape in query name", requestText("GET /render?%=1 HTTP/1.1"), 400},
      {"parameter twice", requestText("GET /render?kind=A&kind=B HTTP/1.1"), 400},
      {"parameter twice once encoded", requestText("GET /render?kind=A&%6Bind=B HTTP/1.1"), 400},
      {"too many parameters", requestText(manyParameters + " HTTP/1.1"), 400},
      {"too many headers", requestText("GET / HTTP/1.1", manyHeaders), 431},
      {"folded header", requestText("GET / HTTP/1.1", "Host: a\r\n b\r\n"), 400},
      {"header without colon", requestText("GET / HTTP/1.1", "Host 127.0.0.1\r\n"), 400},
      {"header name not a token", requestText("GET / HTTP/1.1", "Ho st: a\r\n"), 400},
      {"host twice", requestText("GET / HTTP/1.1", "Host: 127.0.0.1:1\r\nHost: evil.example:1\r\n"), 400},
      {"chunked body", requestText("GET / HTTP/1.1", "Transfer-Encoding: chunked\r\n"), 501},
      {"body", requestText("GET / HTTP/1.1", "Content-Length: 12\r\n"), 413},
      {"huge head", requestText("GET /" + std::string(9000, 'a') + " HTTP/1.1"), 431},
  };
  for (const auto& testCase : cases) {
    auto parsed = parseRequest(testCase.head);
    EXPECT_FALSE(parsed.request) << testCase.name;
    EXPECT_EQ(parsed.errorStatus, testCase.status) << testCase.name << ": " << parsed.error;
    EXPECT_FALSE(parsed.error.empty()) << testCase.name;
  }
}

TEST(ParseRequestTest, KeepsTraversalPathsForTheRouterToRefuse) {
  // The server serves no files; the router matches whole paths, so these end as 404.
  for (std::string target : {"/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/render/../../etc/passwd"}) {
    auto parsed = parseRequest(requestText("GET " + target + " HTTP/1.1"));
    ASSERT_TRUE(parsed.request) << target;
    EXPECT_NE(parsed.request->path, "/") << target;
    EXPECT_NE(parsed.request->path, "/render") << target;
  }
}

TEST(SerializeResponseTest, WritesLengthCloseAndHeadersAndOmitsTheBodyForHead) {
  HttpResponse response;
  response.status = 404;
  response.body = "not found\n";
  response.headers.emplace_back("Cache-Control", "no-store");
  std::string text = serializeResponse(response);
  EXPECT_EQ(text.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nContent-Length: 10\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nConnection: close\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nCache-Control: no-store\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 14), "\r\n\r\nnot found\n");

  std::string head = serializeResponse(response, true);
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
  EXPECT_NE(head.find("\r\nContent-Length: 10\r\n"), std::string::npos);
}

}  // namespace
}  // namespace purrcast::host
