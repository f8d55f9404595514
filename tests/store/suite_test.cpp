#include "store/suite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "tests/support/temporary_groups.h"

namespace purrcast::store {
namespace {

using testing::TemporaryGroups;

TEST(Suite, MissingContainerIsNoSuite) {
  TemporaryGroups groups;
  EXPECT_EQ(Suite::open(kAppGroupIdentifier), nullptr);
  EXPECT_NE(Suite::openCreatingContainer(kAppGroupIdentifier), nullptr);
  EXPECT_NE(Suite::open(kAppGroupIdentifier), nullptr);
}

TEST(Suite, HostileGroupIdentifiersAreRefused) {
  TemporaryGroups groups;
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
  EXPECT_EQ(suite->integer("temperature"), 0);
  EXPECT_EQ(suite->string("temperature"), "warm");
  auto other = Suite::open(kAppGroupIdentifier);
  EXPECT_EQ(other->string("temperature"), "warm");
}

TEST(Suite, GarbageFileIsNoSuite) {
  TemporaryGroups groups;
  groups.suite();
  auto path = *Suite::databasePath(kAppGroupIdentifier);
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
  EXPECT_FALSE(suite->integers("bands"));
  EXPECT_FALSE(suite->object("odd"));
  EXPECT_FALSE(suite->boolean("flag"));
  EXPECT_EQ(suite->all().size(), 0u);
}

// Writers and readers on separate connections: no read fails and every value read was written.
TEST(Suite, ConcurrentWritersNeverBreakReaders) {
  TemporaryGroups groups;
  groups.suite()->setInteger("counter", 0);
  std::atomic<bool> done{false};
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
