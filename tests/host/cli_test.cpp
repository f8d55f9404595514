#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include "tests/support/write_lock_holder.h"

namespace {

struct CommandRun {
  int exitCode = -1;
  std::string out;
};

class HostCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device device;
    groups_ = std::filesystem::temp_directory_path() / ("purrcast-cli-" + std::to_string(device()));
    std::filesystem::create_directories(groups_);
  }
  void TearDown() override { std::filesystem::remove_all(groups_); }

  // Runs the host with a fixed clock and this test's groups root; standard error is discarded
  // unless `withErrors` asks for it after standard output.
  CommandRun run(const std::string& arguments, const std::string& now = "1765000000",
                 bool withErrors = false) const {
    std::string command = std::string(PURRCAST_HOST_BINARY) + " --groups '" + groups_.string() + "' --now " +
                          now + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    CommandRun result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.out.append(buffer.data(), got);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::filesystem::path groups_;
};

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

TEST_F(HostCli, RealValuesTakeEveryFiniteDouble) {
  struct Case {
    const char* text;
    std::optional<double> stored;  // none: refused as bad input
  };
  const Case cases[] = {
      {"1e-320", 1e-320},      // subnormal
      {"4.9e-324", 4.9e-324},  // the smallest subnormal
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"-2.5", -2.5},
      {"+3", 3.0},
      {"1e400", std::nullopt},
      {"1e-400", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0x10", std::nullopt},
      {"12abc", std::nullopt},
      {"' 5'", std::nullopt},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.text);
    const auto result = run(std::string("store set value --real ") + example.text);
    if (!example.stored) {
      EXPECT_EQ(result.exitCode, 2);
      continue;
    }
    ASSERT_EQ(result.exitCode, 0);
    const auto stored = nlohmann::json::parse(run("store get value").out);
    EXPECT_EQ(stored["kind"], "real");
    EXPECT_EQ(stored["value"].get<double>(), *example.stored);
  }
}

TEST_F(HostCli, ActivityAndControlKindsSayWhatTheyAre) {
  auto result = run("timeline WeatherWidgetLiveActivity", "1765000000", true);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.out.find("WeatherWidgetLiveActivity is an activity, not a widget with a timeline"),
            std::string::npos)
      << result.out;
  result = run("snapshot com.morva.morva-weather.WeatherWidget", "1765000000", true);
  EXPECT_NE(result.out.find("com.morva.morva-weather.WeatherWidget is a control,"), std::string::npos)
      << result.out;
}

TEST_F(HostCli, SunTimesPlaceholderIsTodayInTheZoneItIsDrawnIn) {
  // 03:00 UTC is already noon in Tokyo, and still the evening before in Los Angeles.
  struct Case {
    const char* zone;
    double sunrise;
    double sunset;
  };
  const Case cases[] = {
      {"Asia/Tokyo", 1780263000, 1780312500},           // 2026-06-01 06:30 and 20:15 JST
      {"UTC", 1780295400, 1780344900},                  // 2026-06-01 06:30 and 20:15 UTC
      {"America/Los_Angeles", 1780234200, 1780283700},  // 2026-05-31 06:30 and 20:15 PDT
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.zone);
    const auto result =
        run(std::string("--tz ") + example.zone + " placeholder SolarWhiskersWidget", "2026-06-01T03:00:00Z");
    ASSERT_EQ(result.exitCode, 0);
    const auto entry = nlohmann::json::parse(result.out)["entry"];
    EXPECT_EQ(entry["sunrise"].get<double>(), example.sunrise);
    EXPECT_EQ(entry["sunset"].get<double>(), example.sunset);
  }
  EXPECT_EQ(run("--tz Mars/Olympus_Mons placeholder SolarWhiskersWidget").exitCode, 2);
}

TEST_F(HostCli, RefreshThatCannotWriteTheStoreFailsAndSaysWhy) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  ASSERT_EQ(run("store set temperature --int 7").exitCode, 0);
  ASSERT_EQ(run("store set weather_date --real 1764990000").exitCode, 0);
  const auto weather = groups_ / "weather.json";
  // 21.5 °C observed a minute ago.
  std::ofstream(weather) << R"({"current": {"temperature": 21.5, "temperatureUnit": "celsius",
    "symbolName": "sun.max.fill", "isDaylight": true, "date": -60, "humidity": 0.5, "cloudCover": 0.2},
    "hours": [], "datesRelativeToNow": true})";
  const std::string refresh = "--weather 'file=" + weather.string() + "' refresh --deadline 1";
  const auto before = run("store dump").out;
  std::string database = run("store path").out;
  database.pop_back();

  // The main application holds the store in a long transaction for longer than the deadline.
  purrcast::testing::WriteLockHolder holder(database, std::chrono::seconds(4));
  ASSERT_TRUE(holder.locked());
  const auto failed = run(refresh, "1765000000", true);
  holder.release();
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.out.find("\"refreshed\": false"), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("nothing written: the shared store stayed locked"), std::string::npos)
      << failed.out;
  EXPECT_EQ(run("store dump").out, before);

  const auto refreshed = run(refresh);
  EXPECT_EQ(refreshed.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(refreshed.out)["refreshed"], true);
  EXPECT_EQ(nlohmann::json::parse(run("store get temperature").out)["value"], 22);
}

TEST_F(HostCli, VersionIsPrinted) {
  const auto result = run("--version");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(std::regex_match(result.out, std::regex("purrcast-widgets [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << result.out;
}

}  // namespace
