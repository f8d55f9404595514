// The suite under load and under faults: reader processes while a writer rewrites every key, a
// writer killed in the middle of a transaction, and store files cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "store/store_json.h"
#include "store/suite.h"
#include "tests/support/temporary_groups.h"

namespace purrcast::store {
namespace {

// Every key of one write round carries the round number, so a reader can tell a value that was
// written from one that was invented, and a torn transaction from a whole one.
std::map<std::string, Value> roundValues(std::int64_t round) {
  std::vector<std::string> labels;
  for (int index = 0; index < 24; ++index) labels.push_back("label-" + std::to_string(round) + "-" + std::to_string(index));
  return {{"temperature", Value{round}},
          {"city", Value{"city-" + std::to_string(round)}},
          {"humidity", Value{static_cast<double>(round) / 4.0}},
          {"isDaylight", Value{round % 2 == 0}},
          {"minuteBands", Value{std::vector<std::int64_t>(60, round)}},
          {"labels", Value{labels}},
          {"note", Value{std::string(2048, static_cast<char>('a' + round % 26)) + std::to_string(round)}}};
}

// The round all values belong to, or -1 when they are not one round's values.
std::int64_t roundOf(const std::map<std::string, Value>& values) {
  const auto found = values.find("temperature");
  if (found == values.end() || !std::holds_alternative<std::int64_t>(found->second)) return -1;
  const std::int64_t round = std::get<std::int64_t>(found->second);
  return values == roundValues(round) ? round : -1;
}

std::string integrityCheck(const std::filesystem::path& path) {
  sqlite3* handle = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(handle);
  return result;
}

TEST(SuiteUnderLoad, FourReadersSeeOnlyWrittenValuesWhileEveryKeyIsRewritten) {
  testing::TemporaryGroups groups;
  ASSERT_TRUE(groups.suite()->setAll(roundValues(0)));
  constexpr std::int64_t kRounds = 10'000;
  constexpr int kReaders = 4;
  const auto started = std::chrono::steady_clock::now();
  const std::filesystem::path doneMarker = groups.root() / "writer-done";

  std::vector<pid_t> readers;
  std::vector<std::filesystem::path> reports;
  for (int reader = 0; reader < kReaders; ++reader) {
    reports.push_back(groups.root() / ("reads-" + std::to_string(reader)));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Exit codes: 0 fine, 1 a read failed, 2 a value nobody wrote or a torn round, 3 time ran back.
      long reads = 0;
      std::int64_t lastRound = 0;
      int verdict = 0;
      while (verdict == 0) {
        const bool writerDone = std::filesystem::exists(doneMarker);
        auto suite = Suite::open(kAppGroupIdentifier);
        if (!suite) { verdict = 1; break; }
        const std::int64_t round = roundOf(suite->all());
        if (round < 0) verdict = 2;
        else if (round < lastRound) verdict = 3;
        lastRound = round;
        ++reads;
        if (writerDone) break;
      }
      std::ofstream(reports.back()) << reads;
      _exit(verdict);
    }
    readers.push_back(child);
  }

  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    auto suite = Suite::open(kAppGroupIdentifier);
    int failures = suite ? 0 : 1;
    for (std::int64_t round = 1; round <= kRounds && suite; ++round) {
      if (!suite->setAll(roundValues(round))) ++failures;
    }
    std::ofstream(doneMarker) << "done";
    _exit(failures == 0 ? 0 : 1);
  }

  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer saw failed writes";
  long totalReads = 0;
  for (int reader = 0; reader < kReaders; ++reader) {
    ASSERT_EQ(waitpid(readers[reader], &status, 0), readers[reader]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "reader " << reader << " (1 failed read, 2 unwritten value, 3 went back)";
    long reads = 0;
    std::ifstream(reports[reader]) >> reads;
    EXPECT_GT(reads, 0);
    totalReads += reads;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(roundOf(Suite::open(kAppGroupIdentifier)->all()), kRounds);
  std::cout << "load: " << kReaders << " reader processes, " << totalReads << " reads of all keys; 1 writer, "
            << kRounds << " transactions of " << roundValues(0).size() << " keys; " << seconds << " s\n";
  RecordProperty("reads", std::to_string(totalReads));
  RecordProperty("writes", std::to_string(kRounds));
}

TEST(SuiteUnderFaults, WriterKilledMidTransactionLosesNothingCommitted) {
  testing::TemporaryGroups groups;
  ASSERT_TRUE(groups.suite()->setAll(roundValues(0)));
  const auto path = Suite::databasePath(kAppGroupIdentifier).value();
  std::int64_t nextRound = 1;
  // Different delays land the kill at different points of the write loop.
  for (int delayMicroseconds : {0, 150, 700, 1900, 4300, 9100}) {
    int acknowledgements[2];
    ASSERT_EQ(pipe(acknowledgements), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      close(acknowledgements[0]);
      auto suite = Suite::open(kAppGroupIdentifier);
      for (std::int64_t round = nextRound;; ++round) {
        if (!suite || !suite->setAll(roundValues(round))) _exit(1);
        // Only what setAll reported committed is acknowledged.
        if (write(acknowledgements[1], &round, sizeof round) != sizeof round) _exit(1);
      }
    }
    close(acknowledgements[1]);
    std::int64_t lastAcknowledged = nextRound - 1;
    std::int64_t round = 0;
    for (int count = 0; count < 20 && read(acknowledgements[0], &round, sizeof round) == sizeof round; ++count) {
      lastAcknowledged = round;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
    kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    while (read(acknowledgements[0], &round, sizeof round) == sizeof round) lastAcknowledged = round;
    close(acknowledgements[0]);

    ASSERT_EQ(integrityCheck(path), "ok") << "after a kill " << delayMicroseconds << " us in";
    auto suite = Suite::open(kAppGroupIdentifier);
    ASSERT_TRUE(suite);
    const std::int64_t survived = roundOf(suite->all());
    // The transaction in flight may or may not have landed, but whole, and nothing before it is lost.
    EXPECT_GE(survived, lastAcknowledged);
    EXPECT_LE(survived, lastAcknowledged + 1);
    nextRound = survived + 1;
  }
}

TEST(SuiteUnderFaults, StoreFileCutShortNeverCrashesAReader) {
  testing::TemporaryGroups groups;
  {
    auto suite = groups.suite();
    for (std::int64_t round = 0; round < 40; ++round) ASSERT_TRUE(suite->setAll(roundValues(round)));
  }
  const auto path = Suite::databasePath(kAppGroupIdentifier).value();
  // Fold the write-ahead log into the main file so cutting it cuts real data.
  ASSERT_EQ(integrityCheck(path), "ok");
  {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
  }
  std::string whole;
  {
    std::ifstream in(path, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 8192u);
  for (std::size_t length : {std::size_t{10}, std::size_t{100}, std::size_t{4096}, whole.size() / 2, whole.size() - 1}) {
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
    auto suite = Suite::open(kAppGroupIdentifier);
    if (!suite) continue;  // "no suite": the readers' fallbacks take over
    // A damaged but openable file reads as values or as absent keys, never as a crash.
    (void)suite->all();
    (void)suite->integer("temperature");
    (void)suite->string("city");
    (void)suite->integers("minuteBands");
    (void)suite->strings("labels");
  }
}

// Random bytes over the pages of a large suite, as a failing disk or a stray writer leaves it:
// the damage is found and told, never a dump that silently stops early.
TEST(SuiteUnderFaults, DamagedPagesAreReportedNotReadAsAShortSuite) {
  testing::TemporaryGroups groups;
  std::map<std::string, Value> values;
  for (int index = 0; index < 20'000; ++index) values["key-" + std::to_string(index)] = Value{std::string(40, 'v')};
  ASSERT_TRUE(groups.suite()->setAll(values));
  const auto path = Suite::databasePath(kAppGroupIdentifier).value();
  (void)takeReportedDamage();
  {
    // A sound suite: nothing to report.
    auto suite = Suite::open(kAppGroupIdentifier);
    EXPECT_EQ(suite->damage(), "");
    EXPECT_EQ(suite->forEach([](const std::string&, const Value&) {}).values, values.size());
    EXPECT_EQ(takeReportedDamage(), "");
  }
  {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::mt19937 random(7);
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
  for (std::size_t page = 1; page < size / 4096; page += 3) {  // page 0 holds the schema: keep it
    file.seekp(static_cast<std::streamoff>(page * 4096 + 100));
    for (int byte = 0; byte < 64; ++byte) file.put(static_cast<char>(random()));
  }
  file.close();

  const SuiteOpening opening = Suite::openForReading(kAppGroupIdentifier);
  if (opening.suite) {
    EXPECT_NE(opening.suite->damage(), "");
    const Suite::Scan scan = opening.suite->forEach([](const std::string&, const Value&) {});
    EXPECT_NE(scan.damage, "") << scan.values << " values read as if the suite were whole";
  } else {
    EXPECT_EQ(opening.status, SuiteStatus::damaged);
  }
  EXPECT_NE(takeReportedDamage().find("is damaged"), std::string::npos);
}

// Found by fuzzing `store import`: a number beyond a double's range made the JSON library throw
// out_of_range, which escaped the parser.
TEST(StoreImportFaults, NumberBeyondTheRangeOfADoubleIsAnError) {
  for (const char* text : {R"({"a": {"kind": "real", "value": 1E400}})", "33333333E333333\":{33=3333333",
                           "-1e99999"}) {
    const TypedImport imported = parseTypedJson(text);
    EXPECT_FALSE(imported.ok()) << text;
  }
}

}  // namespace
}  // namespace purrcast::store
