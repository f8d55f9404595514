/*
 * Runs the host command-line tool through the HostCli fixture and checks its output and exit
 * codes. Covered are the widget catalogue, timelines and snapshots from a demo store, typed store
 * reads and writes, and imports. Also covered is how the tool meets hostile store files: links,
 * FIFOs, oversized input, damaged databases, read-only containers, keys with NUL and bytes that
 * are not UTF-8. The cases show exit 0 for success, 1 for a missing key or a store that cannot be
 * read or written, and 2 for bad input or usage. Cases that look for an error message in the
 * output pass true to run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "tests/host/host_cli.h"
#include "tests/support/write_lock_holder.h"

namespace {

using purrcast::testing::CommandRun;
using purrcast::testing::HostCli;

TEST_F(HostCli, CatalogueJsonHasThirtyRowsWithTheirFields) {
  auto result = run("catalogue --json");
  ASSERT_EQ(result.exitCode, 0);
  auto rows = nlohmann::json::parse(result.out);
  // The catalogue order is fixed: the first and last kinds and the control and activity rows are
  // pinned by index.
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

// store demo writes the snapshot the timeline reads. Its two entries are 1800 s apart, and the
// placeholder comes from fixed sample data, not from the store.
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
  // The path is printed with a trailing newline, so only the text before it is kept.
  database = database.string().substr(0, database.string().find('\n'));
  // The WAL and shared-memory files are removed before the overwrite, so no sidecar is left beside
  // the garbage file.
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(database.string() + suffix);
  std::ofstream(database, std::ios::trunc) << std::string(10000, '#');
  auto result = run("timeline CatWidget");
  ASSERT_EQ(result.exitCode, 0);
  auto entry = nlohmann::json::parse(result.out)["entries"][0];
  // A file that is not a database at all is read as no suite: exit 0 with the no-suite values.
  // This differs from the damaged store below.
  EXPECT_EQ(entry["city"], "Loading...");
  EXPECT_EQ(entry["temperature"], 0);
  EXPECT_FALSE(entry["isDaylight"].get<bool>());
}

TEST_F(HostCli, ExitCodesSayWhatWentWrong) {
  struct Case {
    const char* arguments;
    int exitCode;
  };
  // Each case is a usage error: an unknown kind, an unsupported or unknown family, a control or
  // activity kind where a widget is needed, an unknown format, a set without a value, a
  // non-integer --int, and an unknown command.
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
  // One bad value refuses the whole document: Paris is not written either, and the dump stays
  // byte-for-byte the same.
  EXPECT_EQ(run("store import '" + file.string() + "'").exitCode, 2);
  EXPECT_EQ(run("store dump").out, before);

  std::ofstream(file, std::ios::trunc) << R"({"city": {"kind": "string", "value": "Paris"}})";
  EXPECT_EQ(run("store import '" + file.string() + "'").exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(run("store get city").out)["value"], "Paris");
}

TEST_F(HostCli, TypedSetAndGet) {
  // --ints takes a comma-separated list, stored with kind "integers".
  ASSERT_EQ(run("store set bands --ints 0,1,2").exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(run("store get bands").out),
            nlohmann::json({{"kind", "integers"}, {"value", {0, 1, 2}}}));
  // A key that is absent gives exit 1, not a usage error.
  EXPECT_EQ(run("store get missing").exitCode, 1);
}


// The store as the host's commands meet it when the container holds something hostile: links,
// special files, damage, keys and texts a foreign writer left, a container that cannot be written.
class HostStoreCli : public HostCli {
 protected:
  std::filesystem::path container() const { return groups_ / "group.com.m0rva.morva-weather.weather"; }
  std::filesystem::path database() const {
    return container() / "Preferences" / "group.com.m0rva.morva-weather.weather.sqlite";
  }
  // Reads raw bytes, so the before and after comparison of a file is exact.
  static std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Writes through SQLite directly, acting as another writer of the store. A failed ASSERT here
  // returns only from this helper.
  void sql(const std::string& statements) const {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    sqlite3_close(handle);
  }
};

TEST_F(HostStoreCli, ImportTakesRegularFilesOnlyAndRefusesBeforeReading) {
  const auto fifo = groups_ / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto large = groups_ / "large.json";
  // 5 << 20 spaces plus "{}" make 5242882 bytes, just over the 4194304-byte limit the message
  // states.
  std::ofstream(large) << std::string(5 << 20, ' ') << "{}";
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {fifo.string(), "not a regular file"},  // would wait for a writer forever
      {"/dev/zero", "not a regular file"},    // would be read without end
      {groups_.string(), "not a regular file"},
      {large.string(), "5242882 bytes; at most 4194304"},
      {(groups_ / "missing.json").string(), "No such file"},
  };
  for (const Case& example : cases) {
    // The timeout makes a run that blocks on the FIFO fail instead of hanging the suite.
    const CommandRun result = run("store import '" + example.file + "'", true, "timeout 20");
    EXPECT_EQ(result.exitCode, 2) << example.file << ": " << result.out;
    EXPECT_NE(result.out.find(example.message), std::string::npos) << result.out;
  }
  // Every refusal comes before anything is written, so the container is never created.
  EXPECT_FALSE(std::filesystem::exists(container()));
}

// Payload files are read like import documents: a FIFO would otherwise wait for a writer forever.
TEST_F(HostCli, ActivityPayloadsAreRegularFilesReadWithoutWaiting) {
  const auto fifo = groups_ / "state.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto large = groups_ / "large.json";
  // A 70000-byte state file is refused like the FIFO.
  std::ofstream(large) << std::string(70000, ' ') << "{}";
  const std::string cases[] = {"activity decode --state '" + fifo.string() + "'",
                               "activity decode --attributes '" + fifo.string() + "'",
                               "activity render --attributes '" + fifo.string() + "' --state '" + fifo.string() +
                                   "' --out -",
                               "activity decode --state '" + large.string() + "'"};
  for (const std::string& command : cases) {
    const CommandRun result = run(command, true, "timeout 20");
    EXPECT_EQ(result.exitCode, 2) << command << ": " << result.out;
    EXPECT_NE(result.out.find("cannot read"), std::string::npos) << command << ": " << result.out;
  }
}

// The store is made a symbolic link, first to another SQLite file and then to a path that does not
// exist. Reading treats the link as no suite. Writing exits 1 and names the link.
TEST_F(HostStoreCli, LinkedStoreIsNeitherFollowedNorWritten) {
  const auto outside = groups_ / "other-application.sqlite";
  {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(outside.c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "CREATE TABLE accounts (name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
  }
  const std::string before = contents(outside);
  std::filesystem::create_directories(container() / "Preferences");
  for (const auto& target : {outside, groups_ / "missing.sqlite"}) {
    std::filesystem::remove(database());
    std::filesystem::create_symlink(target, database());
    const CommandRun timeline = run("timeline CatWidget");
    ASSERT_EQ(timeline.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(timeline.out)["entries"][0]["city"], "Loading...");  // no suite
    const CommandRun write = run("store set city --string Paris", true);
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_NE(write.out.find("is a symbolic link; it is not followed"), std::string::npos) << write.out;
  }
  // The other file is byte-for-byte unchanged, and the dangling target is never created.
  EXPECT_EQ(contents(outside), before);
  EXPECT_FALSE(std::filesystem::exists(groups_ / "missing.sqlite"));
}

// Widgets drawn from a container the main application has not yet written: it stays empty.
TEST_F(HostStoreCli, ReadingAContainerWithoutAStoreWritesNothing) {
  // Every catalogue kind is drawn as a timeline and a render, and the control is run too. The
  // container must still hold no entries afterwards.
  std::filesystem::create_directories(container());
  const auto rows = nlohmann::json::parse(run("catalogue --json").out);
  for (const auto& row : rows) {
    const std::string kind = row["kind"];
    run("timeline " + kind);
    run("render " + kind + " --out '" + (groups_ / "widget.png").string() + "'");
  }
  run("control");
  EXPECT_TRUE(std::filesystem::is_empty(container()));
}

// Root writes anywhere: the read-only case runs the host as nobody then.
TEST_F(HostStoreCli, ReadOnlyContainerIsReadAndSaidToBeUnwritable) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  // groups_ must be searchable for the other user to reach the container.
  std::filesystem::permissions(groups_, std::filesystem::perms(0755));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(container())) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms(entry.is_directory() ? 0555 : 0444));
  }
  std::filesystem::permissions(container(), std::filesystem::perms(0555));
  // Root is not stopped by permission bits, so the commands then run under uid and gid 65534.
  const std::string asReader = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  const CommandRun get = run("store get city", true, asReader);
  EXPECT_EQ(get.exitCode, 0) << get.out;
  EXPECT_NE(get.out.find("Dublin, Ireland"), std::string::npos);
  const CommandRun timeline = run("timeline CatWidget", false, asReader);
  EXPECT_EQ(nlohmann::json::parse(timeline.out)["entries"][0]["city"], "Dublin, Ireland");
  const CommandRun write = run("store set city --string Paris", true, asReader);
  EXPECT_EQ(write.exitCode, 1);
  EXPECT_NE(write.out.find("cannot be written"), std::string::npos) << write.out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(container())) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms(entry.is_directory() ? 0755 : 0644));
  }
  std::filesystem::permissions(container(), std::filesystem::perms(0755));
}

TEST_F(HostStoreCli, DamagedStoreIsSaidToBeDamagedByEveryCommandThatReadsIt) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  std::string many;
  // 20000 rows spread the table over many pages. The TRUNCATE checkpoint moves the WAL into the
  // main file, so the damage below reaches the rows.
  for (int index = 0; index < 20000; ++index) many += ",('key-" + std::to_string(index) + "', 'string', 'some text')";
  sql("INSERT INTO suite_values VALUES " + many.substr(1) + "; PRAGMA wal_checkpoint(TRUNCATE)");
  // Random bytes in every page but the first, which holds the schema.
  std::fstream file(database(), std::ios::in | std::ios::out | std::ios::binary);
  std::mt19937 random(11);
  const auto size = std::filesystem::file_size(database());
  // Steps in 4096-byte pages from the second page on. A fixed seed writes the same 64 bytes at
  // offset 100 of each page every run.
  for (std::uintmax_t page = 1; page < size / 4096; ++page) {
    file.seekp(static_cast<std::streamoff>(page * 4096 + 100));
    for (int byte = 0; byte < 64; ++byte) file.put(static_cast<char>(random()));
  }
  file.close();

  for (const char* command : {"store dump", "store get city", "store set city --string Paris", "timeline CatWidget",
                              "render CatWidget --out -"}) {
    const CommandRun result = run(command, true);
    // Every command that reads the store exits 1 and calls it damaged. The write is refused the
    // same way.
    EXPECT_EQ(result.exitCode, 1) << command;
    EXPECT_NE(result.out.find("is damaged"), std::string::npos) << command << ": " << result.out.substr(0, 500);
  }
  // The widgets still answer, from their fallbacks where the store could not be read.
  const CommandRun timeline = run("timeline CatWidget");
  EXPECT_EQ(nlohmann::json::parse(timeline.out)["entries"].size(), 2u);
  // The damage is found before any line is printed, so a failed dump prints nothing.
  EXPECT_EQ(run("store dump").out, "");  // checked before a line is printed
}

TEST_F(HostStoreCli, KeysWithNulAreRefusedOnImportAndDumpedWhole) {
  const auto file = groups_ / "import.json";
  std::ofstream(file) << R"({"a\u0000x": {"kind": "integer", "value": 1}, "a\u0000y": {"kind": "integer", "value": 2}})";
  const CommandRun import = run("store import '" + file.string() + "'", true);
  EXPECT_EQ(import.exitCode, 2);
  EXPECT_NE(import.out.find(R"(key "a\u0000x": the key contains a NUL character)"), std::string::npos) << import.out;

  // What another writer stored that way stays two keys in the dump.
  ASSERT_EQ(run("store set city --string Dublin").exitCode, 0);
  // Inserted directly, bypassing the import check.
  sql("INSERT INTO suite_values VALUES ('a' || char(0) || 'x', 'integer', 1), ('a' || char(0) || 'y', 'integer', 2)");
  const auto dump = nlohmann::json::parse(run("store dump").out);
  // City plus both NUL keys make three. If the keys were cut at the NUL, both would collapse into
  // one "a".
  EXPECT_EQ(dump.size(), 3u);
  // The length must be given, since a plain literal would end at the NUL.
  EXPECT_EQ(dump[std::string("a\0y", 3)]["value"], 2);
}

TEST_F(HostStoreCli, TreeOfAStoredCityThatIsNotUtf8) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  // Stores bytes 0xFF and a cut-short three-byte sequence through the shell's printf.
  ASSERT_EQ(run("store set city --string \"$(printf 'Dub\\377lin\\342\\202')\"").exitCode, 0);
  const CommandRun tree = run("render CatWidget --format tree --out -");
  ASSERT_EQ(tree.exitCode, 0);
  const std::string dump = nlohmann::json::parse(tree.out).dump();  // strict: valid UTF-8 throughout
  // Each invalid byte is one replacement character, in the source as in the drawn text.
  EXPECT_NE(dump.find("Dub\xEF\xBF\xBDlin\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos) << dump.substr(0, 2000);
}

// Each finite double is stored and read back exactly, subnormals included. Overflow and underflow
// past the double range, nan, inf, hexadecimal, trailing letters and a leading space are all
// refused as bad input.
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

// Activities and controls are refused with a message saying which of the two the kind is.
TEST_F(HostCli, ActivityAndControlKindsSayWhatTheyAre) {
  auto result = run("timeline WeatherWidgetLiveActivity", true);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.out.find("WeatherWidgetLiveActivity is an activity, not a widget with a timeline"),
            std::string::npos)
      << result.out;
  result = run("snapshot com.morva.morva-weather.WeatherWidget", true);
  EXPECT_NE(result.out.find("com.morva.morva-weather.WeatherWidget is a control,"), std::string::npos)
      << result.out;
}

// runAt fixes the clock. The placeholder puts sunrise at 06:30 and sunset at 20:15 on the local
// date of the given zone. Tokyo's sunrise is 32400 s (9 h) before the UTC one. Los Angeles's is
// 61200 s (17 h) after the previous UTC day's, at UTC-7.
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
        runAt("2026-06-01T03:00:00Z", std::string("--tz ") + example.zone + " placeholder SolarWhiskersWidget");
    ASSERT_EQ(result.exitCode, 0);
    const auto entry = nlohmann::json::parse(result.out)["entry"];
    EXPECT_EQ(entry["sunrise"].get<double>(), example.sunrise);
    EXPECT_EQ(entry["sunset"].get<double>(), example.sunset);
  }
  // An unknown zone name is a usage error.
  EXPECT_EQ(run("--tz Mars/Olympus_Mons placeholder SolarWhiskersWidget").exitCode, 2);
}

TEST_F(HostCli, RefreshThatCannotWriteTheStoreFailsAndSaysWhy) {
  ASSERT_EQ(run("store demo").exitCode, 0);
  ASSERT_EQ(run("store set temperature --int 7").exitCode, 0);
  // A known older temperature and date, so a successful refresh shows up as a change.
  ASSERT_EQ(run("store set weather_date --real 1764990000").exitCode, 0);
  const auto weather = groups_ / "weather.json";
  // 21.5 °C observed a minute ago.
  std::ofstream(weather) << R"({"current": {"temperature": 21.5, "temperatureUnit": "celsius",
    "symbolName": "sun.max.fill", "isDaylight": true, "date": -60, "humidity": 0.5, "cloudCover": 0.2},
    "hours": [], "datesRelativeToNow": true})";
  const std::string refresh = "--weather 'file=" + weather.string() + "' refresh --deadline 1";
  const auto before = run("store dump").out;
  std::string database = run("store path").out;
  // Drops the trailing newline from the printed path.
  database.pop_back();

  // The main application holds the store in a long transaction for longer than the deadline.
  purrcast::testing::WriteLockHolder holder(database, std::chrono::seconds(4));
  ASSERT_TRUE(holder.locked());
  const auto failed = run(refresh, true);
  holder.release();
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.out.find("\"refreshed\": false"), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("nothing written: the shared store stayed locked"), std::string::npos)
      << failed.out;
  // The failed refresh left the store untouched.
  EXPECT_EQ(run("store dump").out, before);

  const auto refreshed = run(refresh);
  EXPECT_EQ(refreshed.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(refreshed.out)["refreshed"], true);
  // 21.5 is stored as the integer 22.
  EXPECT_EQ(nlohmann::json::parse(run("store get temperature").out)["value"], 22);
}

TEST_F(HostCli, VersionIsPrinted) {
  const auto result = run("--version");
  EXPECT_EQ(result.exitCode, 0);
  // regex_match must cover the whole output: one line with a three-part version and nothing else.
  EXPECT_TRUE(std::regex_match(result.out, std::regex("purrcast-widgets [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << result.out;
}

}  // namespace
