// The live preview's routes and rules: strict parameters, whole-path routing, loopback-only
// hosts, pictures that follow the chosen time, theme previews that leave the store alone,
// store changes that bump the version, and store texts escaped on the page.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/demo_snapshot.h"
#include "host/preview_server.h"
#include "tests/support/temporary_groups.h"

namespace purrcast::host {
namespace {

// The fixed moment that both the demo snapshot and the server are built around. Render tests move
// `now` in whole hours from it, and the parameter test sends 0 as a time that lies too far away
// from it to be accepted.
constexpr Date kAnchor = 1781870400;  // 2026-06-19 12:00 UTC
constexpr int kPort = 48123;
// This must pair a loopback address with kPort. The host test expects 421 for the same address
// with no port or with port 1, so the port given to setPort is part of what every request's host
// must match.
const std::string kHost = "127.0.0.1:48123";

// Each test gets its own temporary groups container, filled with the demo snapshot, and a new
// PreviewServer that reads that container.
class PreviewServerTest : public ::testing::Test {
 protected:
  // The store is filled before the server is built, so the server sees the demo values from its
  // first request.
  void SetUp() override {
    auto suite = groups_.suite();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(suite->setAll(demoSnapshot(kAnchor)));
    // Not a band theme, so the Hermes widget draws its themed day or night background.
    ASSERT_TRUE(suite->setString("selectedAppTheme", "Classic"));
    // A fixed seed makes any random choices repeat, so renders of the same query can be compared
    // byte for byte.
    options_.seed = 7;
    preview_ = std::make_unique<PreviewServer>(options_, kAnchor);
    // This is set before any request, because the host check compares the request's port with this
    // one.
    preview_->setPort(kPort);
  }

  // Calls handle() directly with no socket. It defaults to the correct loopback host, so a test
  // changes `host` only when it is checking host refusal.
  HttpResponse get(const std::string& path, std::map<std::string, std::string> query = {},
                   const std::string& host = kHost) {
    HttpRequest request;
    request.method = "GET";
    request.path = path;
    request.query = std::move(query);
    request.host = host;
    return preview_->handle(request);
  }

  static bool isPng(const HttpResponse& response) {
    // rfind with start position 0 can only match at the very beginning, so this tests that the
    // body starts with the PNG file signature.
    return response.contentType == "image/png" && response.body.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
  }

  // Members are destroyed in reverse order, so preview_ goes away before the container it reads
  // from is removed.
  testing::TemporaryGroups groups_;
  HostOptions options_;
  std::unique_ptr<PreviewServer> preview_;
};

using Query = std::map<std::string, std::string>;

// Each case breaks exactly one rule, and every case must give 400. For example, a `presentation`
// that is not digits, a `now` with a fraction or a leading space, or `v` written with an exponent
// are all refused, not parsed leniently.
TEST_F(PreviewServerTest, RefusesEveryParameterOutsideItsAllowList) {
  const std::string now = std::to_string(static_cast<long long>(kAnchor));
  const std::pair<const char*, Query> cases[] = {
      {"no kind", {{"family", "systemSmall"}}},
      {"unknown kind", {{"kind", "EvilWidget"}, {"family", "systemSmall"}}},
      {"kind with markup", {{"kind", "<script>"}, {"family", "systemSmall"}}},
      {"family not offered", {{"kind", "HumidiKittyWidget"}, {"family", "systemLarge"}}},
      {"short family name", {{"kind", "HermesWidget"}, {"family", "small"}}},
      {"neither family nor presentation", {{"kind", "HermesWidget"}}},
      {"both family and presentation", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"presentation", "0"}}},
      {"presentation out of range", {{"kind", "HermesWidget"}, {"presentation", "0"}}},
      {"presentation not digits", {{"kind", "WeatherWidgetLiveActivity"}, {"presentation", "-1"}}},
      {"scheme", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"scheme", "sepia"}}},
      {"mode", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"mode", "FULLCOLOR"}}},
      {"theme", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"theme", "../../etc"}}},
      {"now not a number", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"now", "soon"}}},
      {"now fractional", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"now", now + ".5"}}},
      {"now far away", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"now", "0"}}},
      {"now with space", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"now", " " + now}}},
      {"counter", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"v", "1e3"}}},
      {"unknown parameter", {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"size", "9999x9999"}}},
  };
  for (const auto& [name, query] : cases) {
    auto response = get("/render", query);
    EXPECT_EQ(response.status, 400) << name << ": " << response.body;
  }
}

TEST_F(PreviewServerTest, RoutesWholePathsOnlyAndOnlyForLoopbackHosts) {
  // Routing matches whole paths only. Dot segments, a trailing slash and a doubled slash all give
  // 404, and none of them falls through to a known route.
  const std::pair<std::string, int> paths[] = {
      {"/", 200},          {"/version", 200},  {"/status", 200},           {"/details", 200},
      {"/../../etc/passwd", 404}, {"/etc/passwd", 404}, {"/render/../../etc/passwd", 404},
      {"/index.html", 404}, {"//", 404},       {"/render/", 404},
  };
  for (const auto& [path, status] : paths) EXPECT_EQ(get(path).status, status) << path;
  // Even known routes refuse a query parameter they do not take, or a malformed one.
  EXPECT_EQ(get("/", {{"x", "1"}}).status, 400);
  EXPECT_EQ(get("/details", {{"now", "yesterday"}}).status, 400);

  // The host must be exactly loopback plus this port. An empty host, a foreign name, a missing or
  // wrong port, bare localhost and the wildcard address all get 421, and only localhost:48123 is
  // also accepted.
  for (std::string host : {"", "evil.example:48123", "127.0.0.1", "127.0.0.1:1", "localhost", "0.0.0.0:48123"}) {
    EXPECT_EQ(get("/", {}, host).status, 421) << host;
  }
  EXPECT_EQ(get("/", {}, "localhost:48123").status, 200);
}

TEST_F(PreviewServerTest, DrawsThePictureForTheChosenMomentReproducibly) {
  const std::string anchor = std::to_string(static_cast<long long>(kAnchor));
  const std::string afterSunset = std::to_string(static_cast<long long>(kAnchor + 5 * 3600));
  Query query = {{"kind", "HermesWidget"}, {"family", "systemSmall"}, {"scheme", "dark"}, {"now", anchor}};
  auto day = get("/render", query);
  ASSERT_EQ(day.status, 200) << day.body;
  ASSERT_TRUE(isPng(day));
  // Asking for the same query again must give the same bytes.
  EXPECT_EQ(get("/render", query).body, day.body);

  // Five hours later, at kAnchor + 18000, the Classic theme set in SetUp should draw a different
  // background, so the picture must change.
  query["now"] = afterSunset;
  auto night = get("/render", query);
  ASSERT_EQ(night.status, 200) << night.body;
  EXPECT_TRUE(isPng(night));
  EXPECT_NE(night.body, day.body);
}

// A `theme` parameter changes only this render. The stored widget_theme stays "default", and
// `theme=store` draws exactly what no theme parameter draws.
TEST_F(PreviewServerTest, ThemePreviewLeavesTheStoreAsItWas) {
  Query query = {{"kind", "HermesWidget"}, {"family", "systemMedium"}};
  auto stored = get("/render", query);
  ASSERT_EQ(stored.status, 200) << stored.body;
  query["theme"] = "neonGreen";
  auto themed = get("/render", query);
  ASSERT_EQ(themed.status, 200) << themed.body;
  EXPECT_TRUE(isPng(themed));
  EXPECT_NE(themed.body, stored.body);

  EXPECT_EQ(groups_.suite()->string("widget_theme"), "default");
  query["theme"] = "store";
  EXPECT_EQ(get("/render", query).body, stored.body);
}

// Renders draw in parallel: each picture must be the one a render on its own gives, whatever
// else is drawn meanwhile (other moments, families, themes in the private store copy).
TEST_F(PreviewServerTest, RendersFromManyThreadsAsOneAtATime) {
  // There are 3 kinds × 3 hours × 2 themes, which gives 18 queries.
  std::vector<Query> queries;
  for (const char* kind : {"HermesWidget", "CatWidget", "HumidiKittyWidget"}) {
    for (int hour : {0, 3, 6}) {
      for (const char* theme : {"store", "pink"}) {
        queries.push_back({{"kind", kind},
                           {"family", "systemSmall"},
                           {"now", std::to_string(static_cast<long long>(kAnchor) + hour * 3600)},
                           {"theme", theme}});
      }
    }
  }
  // The reference bytes, rendered one at a time on the first server.
  std::vector<std::string> alone;
  for (const Query& query : queries) {
    auto response = get("/render", query);
    ASSERT_EQ(response.status, 200) << response.body;
    alone.push_back(response.body);
  }
  // A new server: nothing comes from the first one's picture cache.
  preview_ = std::make_unique<PreviewServer>(options_, kAnchor);
  // The replacement server needs its port again, or every request would fail the host check.
  preview_->setPort(kPort);
  // This is sized in advance so each thread writes only its own slots. Thread `first` takes
  // indices first, first+4, and so on; thread 1, for example, gets 1, 5, 9, 13 and 17. No two
  // threads ever share an element.
  std::vector<std::string> together(queries.size());
  std::vector<std::thread> threads;
  for (std::size_t first = 0; first < 4; ++first) {
    threads.emplace_back([&, first] {
      for (std::size_t index = first; index < queries.size(); index += 4) together[index] = get("/render", queries[index]).body;
    });
  }
  // All threads are joined before any result is read.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t index = 0; index < queries.size(); ++index) {
    EXPECT_EQ(together[index], alone[index]) << queries[index].at("kind") << " " << queries[index].at("now") << " "
                                             << queries[index].at("theme");
  }
}

// checkStore returns a version number. It stays the same while the store is unchanged, rises by
// exactly one for a write, and does not rise again on the next check. /version reports that same
// number.
TEST_F(PreviewServerTest, StoreChangesBumpTheVersionOnce) {
  std::uint64_t before = preview_->checkStore();
  EXPECT_EQ(preview_->checkStore(), before);
  ASSERT_TRUE(groups_.suite()->setInteger("temperature", 31));
  EXPECT_EQ(preview_->checkStore(), before + 1);
  EXPECT_EQ(preview_->checkStore(), before + 1);
  auto version = nlohmann::json::parse(get("/version").body);
  EXPECT_EQ(version["version"], before + 1);
}

TEST_F(PreviewServerTest, PageAndDetailsEscapeWhatTheStoreHolds) {
  // Markup and both kinds of quote in one stored text. /details must show the text escaped as
  // entities, with no raw `<img`.
  ASSERT_TRUE(groups_.suite()->setString("city", "<img src=x onerror=alert(1)>\"Dub'lin\""));
  auto details = get("/details");
  ASSERT_EQ(details.status, 200);
  EXPECT_EQ(details.body.find("<img"), std::string::npos);
  EXPECT_NE(details.body.find("&lt;img src=x onerror=alert(1)&gt;&quot;Dub&#39;lin&quot;"), std::string::npos);

  auto page = get("/");
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  // The page must carry a data-kind attribute for every configuration in the bundle.
  for (const auto& configuration : WeatherWidgetBundle::body()) {
    EXPECT_NE(page.body.find("data-kind=\"" + configuration.kind + "\""), std::string::npos) << configuration.kind;
  }
}

TEST_F(PreviewServerTest, StatusListsEveryKindWithItsFamilies) {
  auto status = nlohmann::json::parse(get("/status").body);
  // The status lists one row per configuration, and it reports the server's anchor.
  ASSERT_EQ(status["kinds"].size(), WeatherWidgetBundle::body().size());
  EXPECT_EQ(status["anchor"], kAnchor);
  for (const auto& row : status["kinds"]) {
    if (row["kind"] == "LockScreenWeatherWidget") {
      EXPECT_EQ(row["families"].size(), 3u);
    }
    // Any kind that could not be built must say why.
    if (!row["built"].get<bool>()) {
      EXPECT_TRUE(row.contains("reason")) << row.dump();
    }
  }
}

}  // namespace
}  // namespace purrcast::host
