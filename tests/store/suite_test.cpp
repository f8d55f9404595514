#include "store/suite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <fstream>
#include <thread>

#include "tests/support/temporary_groups.h"

namespace purrcast::store {
namespace {

using testing::TemporaryGroups;

TEST(Suite, MissingContainerIsNoSuite) {
  TemporaryGroups groups;
  // Plain open never creates the container; openCreatingContainer does, and after it open
  // succeeds.
  EXPECT_EQ(Suite::open(kAppGroupIdentifier), nullptr);
  EXPECT_NE(Suite::openCreatingContainer(kAppGroupIdentifier), nullptr);
  EXPECT_NE(Suite::open(kAppGroupIdentifier), nullptr);
}

TEST(Suite, HostileGroupIdentifiersAreRefused) {
  TemporaryGroups groups;
  // Empty, dot, dot-dot, a path climbing out and a path with a slash are each refused with no
  // suite.
  for (const char* hostile : {"", ".", "..", "../escape", "a/b"}) {
    EXPECT_EQ(Suite::openCreatingContainer(hostile), nullptr) << hostile;
  }
}

// Each stored kind read through each typed read: absent and wrong kinds give the fallbacks.
TEST(Suite, TypedReadsOfEveryKind) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite);
  ASSERT_TRUE(suite->setString("string", "hello"));
  ASSERT_TRUE(suite->setInteger("integer", -42));
  ASSERT_TRUE(suite->setReal("real", 21.75));
  ASSERT_TRUE(suite->setBoolean("boolean", true));
  ASSERT_TRUE(suite->setIntegers("integers", {1, 2, 3}));
  ASSERT_TRUE(suite->setStrings("strings", {"a", "b"}));

  struct Case {
    const char* key;
    std::optional<std::string> string;
    std::int64_t integer;
    double real;
    bool boolean;
    bool hasIntegers;
    bool hasStrings;
  };
  // Fallbacks for a missing or other kind are nullopt, 0, 0.0 and false. An integer read of 21.75
  // truncates to 21, a real read of -42 gives -42.0, and object has a value for every present key.
  const Case cases[] = {
      {"absent", std::nullopt, 0, 0.0, false, false, false},
      {"string", "hello", 0, 0.0, false, false, false},
      {"integer", std::nullopt, -42, -42.0, false, false, false},
      {"real", std::nullopt, 21, 21.75, false, false, false},
      {"boolean", std::nullopt, 0, 0.0, true, false, false},
      {"integers", std::nullopt, 0, 0.0, false, true, false},
      {"strings", std::nullopt, 0, 0.0, false, false, true},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.key);
    EXPECT_EQ(suite->string(expected.key), expected.string);
    EXPECT_EQ(suite->integer(expected.key), expected.integer);
    EXPECT_DOUBLE_EQ(suite->real(expected.key), expected.real);
    EXPECT_EQ(suite->boolean(expected.key), expected.boolean);
    EXPECT_EQ(suite->integers(expected.key).has_value(), expected.hasIntegers);
    EXPECT_EQ(suite->strings(expected.key).has_value(), expected.hasStrings);
    EXPECT_EQ(suite->object(expected.key).has_value(), std::string(expected.key) != "absent");
  }
  // The object read keeps the kind: a real stays a real, an integer an integer.
  EXPECT_TRUE(std::holds_alternative<double>(*suite->object("real")));
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(*suite->object("integer")));
  EXPECT_EQ(std::get<std::vector<std::int64_t>>(*suite->object("integers")), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(Suite, RealsBeyondTheIntegerRangeSaturate) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  // 1e300 and -1e300 lie far outside int64, so an integer read clamps to the type's maximum and
  // minimum.
  suite->setReal("huge", 1e300);
  suite->setReal("tiny", -1e300);
  EXPECT_EQ(suite->integer("huge"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(suite->integer("tiny"), std::numeric_limits<std::int64_t>::min());
}

TEST(Suite, LaterWriteWinsAndKindCanChange) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  suite->setInteger("temperature", 10);
  suite->setString("temperature", "warm");
  // The string replaced the integer, so an integer read falls back to 0.
  EXPECT_EQ(suite->integer("temperature"), 0);
  EXPECT_EQ(suite->string("temperature"), "warm");
  // A second connection sees the later write too.
  auto other = Suite::open(kAppGroupIdentifier);
  EXPECT_EQ(other->string("temperature"), "warm");
}

TEST(Suite, GarbageFileIsNoSuite) {
  TemporaryGroups groups;
  groups.suite();
  auto path = *Suite::databasePath(kAppGroupIdentifier);
  // The log files are removed so that only the main file is read, and it is wholly replaced by
  // 4096 bytes of 'x'.
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
  std::ofstream(path, std::ios::trunc | std::ios::binary) << std::string(4096, 'x');
  EXPECT_EQ(Suite::open(kAppGroupIdentifier), nullptr);
}

TEST(Suite, NewerSchemaIsNoSuite) {
  TemporaryGroups groups;
  groups.suite();
  auto path = *Suite::databasePath(kAppGroupIdentifier);
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  // A user_version of 99 marks a schema this Suite does not know, and open refuses it.
  sqlite3_exec(database, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(database);
  EXPECT_EQ(Suite::open(kAppGroupIdentifier), nullptr);
}

TEST(Suite, CorruptRowReadsAsAbsent) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(suite->path().c_str(), &database), SQLITE_OK);
  sqlite3_exec(database,
               "INSERT INTO suite_values VALUES ('bands', 'integers', '[1, \"x\"]'),"
               " ('odd', 'mystery', 5), ('flag', 'boolean', 'yes')",
               nullptr, nullptr, nullptr);
  sqlite3_close(database);
  // The suite was opened before the raw insert, yet its reads see the rows, each reading as
  // absent.
  EXPECT_FALSE(suite->integers("bands"));
  EXPECT_FALSE(suite->object("odd"));
  EXPECT_FALSE(suite->boolean("flag"));
  // The suite had no other rows, so all() drops each bad row and returns nothing.
  EXPECT_EQ(suite->all().size(), 0u);
}

// Rows as another program may have written them, straight into the file.
void writeRows(const std::filesystem::path& path, const std::vector<std::array<std::string, 3>>& rows) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(database, "INSERT OR REPLACE INTO suite_values VALUES (?1, ?2, ?3)", -1, &insert, nullptr),
            SQLITE_OK);
  for (const auto& row : rows) {
    // All three columns are bound as text; SQLITE_TRANSIENT makes SQLite copy each string before
    // the loop moves on.
    for (int column = 0; column < 3; ++column) {
      const std::string& text = row[static_cast<std::size_t>(column)];
      sqlite3_bind_text(insert, column + 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // For integer rows the value column is bound again, as an int64, replacing the text bound just
    // before.
    if (row[1] == "integer") sqlite3_bind_int64(insert, 3, std::stoll(row[2]));
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // Reset lets the same statement run for the next row; each row binds all three columns again.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(database);
}

std::string integersText(std::size_t count) {
  std::string text = "[";
  // Builds a JSON array of count ones, e.g. 2 gives [1,1].
  for (std::size_t index = 0; index < count; ++index) text += index ? ",1" : "1";
  return text + "]";
}

// What another writer may have stored beyond the bounds reads as absent, and is never loaded
// whole (SQLite refuses a value longer than the connection's limit before allocating it).
TEST(Suite, ValuesBeyondTheBoundsReadAsAbsent) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  const std::string longKey(kMaximumKeyBytes + 1, 'k');
  // Rows at and past each bound: a 10 << 20 byte string, 10485760 bytes, is far past the value
  // bound, and names holds one string already at the value bound before its array's quotes and
  // brackets are counted.
  writeRows(suite->path(), {
                               {"city", "string", std::string(kMaximumValueBytes, 'a')},
                               {"longer", "string", std::string(kMaximumValueBytes + 1, 'a')},
                               {"huge", "string", std::string(10 << 20, 'a')},
                               {"bands", "integers", integersText(kMaximumArrayElements)},
                               {"moreBands", "integers", integersText(kMaximumArrayElements + 1)},
                               {"names", "strings", "[\"" + std::string(kMaximumValueBytes, 'n') + "\"]"},
                               {longKey, "integer", "1"},
                           });
  EXPECT_EQ(suite->string("city")->size(), kMaximumValueBytes);
  EXPECT_EQ(suite->integers("bands")->size(), kMaximumArrayElements);
  // Each over-bound row reads as absent rather than as a cut-down value.
  for (const std::string key : {"longer", "huge", "moreBands", "names"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(suite->object(key));
  }
  EXPECT_FALSE(suite->object(longKey));
  std::vector<std::string> keys;
  const Suite::Scan scan = suite->forEach([&keys](const std::string& key, const Value&) { keys.push_back(key); });
  // forEach yields only the two rows within bounds, in key order.
  EXPECT_EQ(keys, (std::vector<std::string>{"bands", "city"}));
  // The five absent rows are longer, huge, moreBands, names and the long key; they are counted
  // apart from damage, which stays empty.
  EXPECT_EQ(scan.absentRows, 5u);
  EXPECT_TRUE(scan.damage.empty());
}

TEST(Suite, WritesBeyondTheBoundsAreRefusedWhole) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  struct Case {
    const char* name;
    std::string key;
    Value value;
  };
  const Case refused[] = {
      {"a long string", "city", std::string(kMaximumValueBytes + 1, 'a')},
      {"many integers", "bands", std::vector<std::int64_t>(kMaximumArrayElements + 1, 1)},
      {"long strings", "names", std::vector<std::string>(2, std::string(kMaximumValueBytes / 2, 'n'))},
      {"a long key", std::string(kMaximumKeyBytes + 1, 'k'), std::int64_t{1}},
      {"a key with NUL", std::string("a\0b", 3), std::int64_t{1}},
      {"a key that is not UTF-8", "caf\xE9", std::int64_t{1}},
  };
  for (const Case& example : refused) {
    SCOPED_TRACE(example.name);
    // Each case is caught by keyProblem or valueProblem. "caf\xE9" is not valid UTF-8, unlike
    // "caf\xC3\xA9" below.
    EXPECT_FALSE(keyProblem(example.key).empty() && valueProblem(example.value).empty());
    // All or nothing: the sound value beside it is not written either.
    EXPECT_FALSE(suite->setAll({{"temperature", std::int64_t{14}}, {example.key, example.value}}));
    // Every refused call writes nothing, so temperature is never stored.
    EXPECT_FALSE(suite->object("temperature"));
  }
  // Values exactly at the bounds, and a key of exactly kMaximumKeyBytes, are accepted.
  EXPECT_TRUE(suite->setAll({{"city", std::string(kMaximumValueBytes, 'a')},
                             {"bands", std::vector<std::int64_t>(kMaximumArrayElements, -1)},
                             {std::string(kMaximumKeyBytes, 'k'), std::string("caf\xC3\xA9")}}));
  // Temperature was never written, so only these three keys exist.
  EXPECT_EQ(suite->all().size(), 3u);
}

// Keys another writer stored with a NUL inside stay whole and distinct.
TEST(Suite, KeysAreReadWhole) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  // Both keys begin "a" and a NUL; read only up to the NUL they would be the same key.
  writeRows(suite->path(), {{std::string("a\0x", 3), "integer", "1"}, {std::string("a\0y", 3), "integer", "2"}});
  const auto values = suite->all();
  ASSERT_EQ(values.size(), 2u);
  // The map orders "a\0x" before "a\0y", so the first and last entries tell them apart.
  EXPECT_EQ(values.begin()->first, std::string("a\0x", 3));
  EXPECT_EQ(values.rbegin()->first, std::string("a\0y", 3));
}

// Writers and readers on separate connections: no read fails and every value read was written.
TEST(Suite, ConcurrentWritersNeverBreakReaders) {
  TemporaryGroups groups;
  groups.suite()->setInteger("counter", 0);
  std::atomic<bool> done{false};
  // The writer thread opens its own Suite, a separate connection from every reader below.
  std::thread writer([&] {
    auto suite = Suite::open(kAppGroupIdentifier);
    for (int value = 1; value <= 300; ++value) {
      ASSERT_TRUE(suite->setAll({{"counter", std::int64_t{value}}, {"mirror", std::int64_t{-value}}}));
    }
    done = true;
  });
  int reads = 0;
  while (!done) {
    auto suite = Suite::open(kAppGroupIdentifier);
    ASSERT_TRUE(suite);
    auto values = suite->all();
    auto counter = std::get<std::int64_t>(values.at("counter"));
    EXPECT_GE(counter, 0);
    EXPECT_LE(counter, 300);
    // Mirror is absent until the first setAll; once there it must equal minus counter, since both
    // come from one transaction.
    if (values.count("mirror")) {
      EXPECT_EQ(std::get<std::int64_t>(values.at("mirror")), -counter);
    }
    ++reads;
  }
  writer.join();
  EXPECT_GT(reads, 0);
}

}  // namespace
}  // namespace purrcast::store
