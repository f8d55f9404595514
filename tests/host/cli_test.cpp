#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/host/host_cli.h"

namespace {

using purrcast::testing::HostCli;

TEST_F(HostCli, CatalogueJsonHasThirtyRowsWithTheirFields) {
  auto result = run("catalogue --json");
  ASSERT_EQ(result.exitCode, 0);
  auto rows = nlohmann::json::parse(result.out);
  ASSERT_EQ(rows.size(), 30u);
  for (const auto& row : rows) {
    for (const char* field : {"kind", "displayName", "description", "families", "provider", "view", "contentMarginsDisabled"}) {
      EXPECT_TRUE(row.contains(field)) << row.dump() << " lacks " << field;
    }
  }
  EXPECT_EQ(rows[0]["kind"], "HermesWidget");
  EXPECT_EQ(rows[21]["families"], nlohmann::json::array({"control"}));
  EXPECT_EQ(rows[22]["families"], nlohmann::json::array({"activity"}));
  EXPECT_EQ(rows[29]["kind"], "LazyWhiteCatWidget");
}

TEST_F(HostCli, TimelineFromTheDemoSnapshot) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  auto result = run("timeline CatWidget");
  ASSERT_EQ(result.exitCode, 0);
  auto timeline = nlohmann::json::parse(result.out);
  EXPECT_EQ(timeline["kind"], "CatWidget");
  EXPECT_EQ(timeline["policy"], nlohmann::json({{"type", "atEnd"}}));
  ASSERT_EQ(timeline["entries"].size(), 2u);
  const auto& entry = timeline["entries"][0];
  EXPECT_EQ(entry["date"], 1765000000.0);
  EXPECT_EQ(entry["city"], "Dublin, Ireland");
  EXPECT_TRUE(entry["isDaylight"].get<bool>());
  EXPECT_EQ(timeline["entries"][1]["date"], 1765001800.0);

  auto snapshot = nlohmann::json::parse(run("snapshot CatWidget").out);
  EXPECT_EQ(snapshot["entry"]["temperature"], 14);
  auto placeholder = nlohmann::json::parse(run("placeholder HermesWidget").out);
  EXPECT_EQ(placeholder["entry"]["city"], "Bangkok");
}

TEST_F(HostCli, GarbageSuiteGivesTheNoSuiteValues) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  std::filesystem::path database = run("store path").out;
  database = database.string().substr(0, database.string().find('\n'));
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(database.string() + suffix);
  std::ofstream(database, std::ios::trunc) << std::string(10000, '#');
  auto result = run("timeline CatWidget");
  ASSERT_EQ(result.exitCode, 0);
  auto entry = nlohmann::json::parse(result.out)["entries"][0];
  EXPECT_EQ(entry["city"], "Loading...");
  EXPECT_EQ(entry["temperature"], 0);
  EXPECT_FALSE(entry["isDaylight"].get<bool>());
}

TEST_F(HostCli, ExitCodesSayWhatWentWrong) {
  struct Case {
    const char* arguments;
    int exitCode;
  };
  const Case cases[] = {
      {"timeline NoSuchWidget", 2},
      {"timeline CatWidget --family systemLarge", 2},
      {"timeline CatWidget --family nonsense", 2},
      {"timeline com.morva.morva-weather.WeatherWidget", 2},
      {"snapshot WeatherWidgetLiveActivity", 2},
      {"render CatWidget --format gif --out -", 2},
      {"store set city", 2},
      {"store set temperature --int warm", 2},
      {"frobnicate", 2},
  };
  for (const auto& example : cases) EXPECT_EQ(run(example.arguments).exitCode, example.exitCode) << example.arguments;
}

TEST_F(HostCli, MalformedImportChangesNothing) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  auto before = run("store dump").out;
  auto file = groups_ / "import.json";
  std::ofstream(file) << R"({"city": {"kind": "string", "value": "Paris"}, "temperature": {"kind": "integer", "value": "hot"}})";
  EXPECT_EQ(run("store import '" + file.string() + "'").exitCode, 2);
  EXPECT_EQ(run("store dump").out, before);

  std::ofstream(file, std::ios::trunc) << R"({"city": {"kind": "string", "value": "Paris"}})";
  EXPECT_EQ(run("store import '" + file.string() + "'").exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(run("store get city").out)["value"], "Paris");
}

TEST_F(HostCli, TypedSetAndGet) {
  ASSERT_EQ(run("store set bands --ints 0,1,2").exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(run("store get bands").out),
            nlohmann::json({{"kind", "integers"}, {"value", {0, 1, 2}}}));
  EXPECT_EQ(run("store get missing").exitCode, 1);
}

}  // namespace
