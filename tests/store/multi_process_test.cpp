// The main application writes while widgets read: separate processes on one suite file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/suite.h"
#include "tests/support/temporary_groups.h"

namespace purrcast::store {
namespace {

TEST(SuiteAcrossProcesses, ReadersNeverFailWhileAnotherProcessWrites) {
  testing::TemporaryGroups groups;
  ASSERT_TRUE(groups.suite()->setAll({{"temperature", std::int64_t{0}}, {"city", std::string("city-0")}}));

  constexpr int kWrites = 1500;
  // The child writes 1500 rounds while the parent reads; after fork each process opens its own
  // Suite, so they share only the suite file.
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    int failures = 0;
    for (int value = 1; value <= kWrites; ++value) {
      // Opening anew for every round tests open as well as setAll on each write.
      auto suite = Suite::open(kAppGroupIdentifier);
      if (!suite || !suite->setAll({{"temperature", std::int64_t{value}},
                                    {"city", std::string("city-") + std::to_string(value)}})) {
        ++failures;
      }
    }
    // _exit skips the test framework's teardown inherited from the parent; the exit code alone
    // tells the parent whether any write failed.
    _exit(failures == 0 ? 0 : 1);
  }

  int reads = 0;
  int status = 0;
  std::int64_t lastSeen = 0;
  // With WNOHANG, waitpid returns 0 while the writer still runs, so reading goes on until it
  // exits, and status then holds its exit.
  while (waitpid(writer, &status, WNOHANG) == 0) {
    auto suite = Suite::open(kAppGroupIdentifier);
    ASSERT_TRUE(suite) << "a reader failed to open the suite";
    auto values = suite->all();
    ASSERT_EQ(values.size(), 2u);
    auto temperature = std::get<std::int64_t>(values.at("temperature"));
    // Both keys come from one transaction: never a torn pair, never going back in time.
    EXPECT_EQ(std::get<std::string>(values.at("city")), "city-" + std::to_string(temperature));
    EXPECT_GE(temperature, lastSeen);
    lastSeen = temperature;
    ++reads;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer saw failed writes";
  EXPECT_GT(reads, 0);
  // After the last round the stored temperature is kWrites, 1500.
  EXPECT_EQ(Suite::open(kAppGroupIdentifier)->integer("temperature"), kWrites);
}

}  // namespace
}  // namespace purrcast::store
