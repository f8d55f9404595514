// The suite's file inside a container the main application controls: links planted at
// Preferences/ or at the database, things that are not files, a container without a store, and
// a container that cannot be written.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "store/suite.h"
#include "tests/support/temporary_groups.h"

namespace purrcast::store {
namespace {

namespace fs = std::filesystem;

// Every entry under a directory: files with their bytes, links with their targets, directories.
std::map<std::string, std::string> contentsOf(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      contents[name] = "directory or special file";
    }
  }
  return contents;
}

// Another application's database: its own table, rollback journal, no user_version.
void writeForeignDatabase(const fs::path& path) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE accounts (name TEXT); INSERT INTO accounts VALUES ('secret')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
}

struct Paths {
  fs::path container = *containerDirectory(kAppGroupIdentifier);
  fs::path preferences = container / "Preferences";
  fs::path database = *Suite::databasePath(kAppGroupIdentifier);
};

TEST(SuitePaths, LinksAtPreferencesOrTheDatabaseAreNeverFollowed) {
  struct Case {
    const char* name;
    std::function<void(const testing::TemporaryGroups&, const Paths&)> plant;
  };
  const Case cases[] = {
      {"database linked to another application's database",
       [](const testing::TemporaryGroups& groups, const Paths& paths) {
         writeForeignDatabase(groups.root() / "outside" / "other.sqlite");
         fs::create_directories(paths.preferences);
         fs::create_symlink(groups.root() / "outside" / "other.sqlite", paths.database);
       }},
      {"database linked to a missing path",
       [](const testing::TemporaryGroups& groups, const Paths& paths) {
         fs::create_directories(paths.preferences);
         fs::create_symlink(groups.root() / "outside" / "created-here.sqlite", paths.database);
       }},
      {"Preferences linked to another directory holding a suite",
       [](const testing::TemporaryGroups& groups, const Paths& paths) {
         {
           auto real = groups.suite();
           ASSERT_TRUE(real->setString("city", "Elsewhere"));
         }
         fs::rename(paths.preferences, groups.root() / "outside" / "Preferences");
         fs::create_symlink(groups.root() / "outside" / "Preferences", paths.preferences);
       }},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    testing::TemporaryGroups groups;
    const Paths paths;
    fs::create_directories(paths.container);
    fs::create_directories(groups.root() / "outside");
    example.plant(groups, paths);
    const auto outsideBefore = contentsOf(groups.root() / "outside");

    EXPECT_EQ(Suite::open(kAppGroupIdentifier), nullptr);
    EXPECT_EQ(Suite::openForReading(kAppGroupIdentifier).status, SuiteStatus::symbolicLink);
    const SuiteOpening writing = Suite::openForWriting(kAppGroupIdentifier);
    EXPECT_EQ(writing.suite, nullptr);
    EXPECT_EQ(writing.status, SuiteStatus::symbolicLink);
    EXPECT_NE(writing.message.find("symbolic link"), std::string::npos) << writing.message;
    // Nothing outside the container was created, switched to WAL, migrated or written.
    EXPECT_EQ(contentsOf(groups.root() / "outside"), outsideBefore);
  }
}

TEST(SuitePaths, ReadersCreateAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(const Paths&)> prepare;
    SuiteStatus status;
  };
  const Case cases[] = {
      {"an empty container", [](const Paths&) {}, SuiteStatus::missing},
      {"an empty Preferences directory", [](const Paths& paths) { fs::create_directories(paths.preferences); },
       SuiteStatus::missing},
      {"an empty file",
       [](const Paths& paths) {
         fs::create_directories(paths.preferences);
         std::ofstream{paths.database};
       },
       SuiteStatus::notASuite},
      {"a database of another layout",
       [](const Paths& paths) {
         fs::create_directories(paths.preferences);
         writeForeignDatabase(paths.database);
       },
       SuiteStatus::notASuite},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    testing::TemporaryGroups groups;
    const Paths paths;
    fs::create_directories(paths.container);
    example.prepare(paths);
    const auto before = contentsOf(paths.container);
    EXPECT_EQ(Suite::open(kAppGroupIdentifier), nullptr);
    EXPECT_EQ(Suite::openForReading(kAppGroupIdentifier).status, example.status);
    EXPECT_EQ(contentsOf(paths.container), before);
    // A writer, as the main application, makes it a suite.
    EXPECT_NE(Suite::openCreatingContainer(kAppGroupIdentifier), nullptr);
    EXPECT_NE(Suite::open(kAppGroupIdentifier), nullptr);
  }
}

TEST(SuitePaths, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  for (const char* kind : {"fifo", "directory"}) {
    SCOPED_TRACE(kind);
    testing::TemporaryGroups groups;
    const Paths paths;
    fs::create_directories(paths.preferences);
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(::mkfifo(paths.database.c_str(), 0644), 0);
    } else {
      fs::create_directories(paths.database);
    }
    // A FIFO opened for reading would wait for a writer forever; it is refused before.
    EXPECT_EQ(Suite::open(kAppGroupIdentifier), nullptr);
    EXPECT_EQ(Suite::openForReading(kAppGroupIdentifier).status, SuiteStatus::notASuite);
    EXPECT_EQ(Suite::openForWriting(kAppGroupIdentifier).status, SuiteStatus::notASuite);
  }
}

// Runs body in a child process that cannot write what it does not own: as nobody when the tests
// run as root (root writes anywhere), as the same user otherwise. Returns the body's exit code.
int runWithoutWriteAccess(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0) {
        _exit(100);
      }
    }
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

void setPermissions(const fs::path& root, fs::perms directories, fs::perms files) {
  fs::permissions(root, directories);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    fs::permissions(entry.path(), entry.is_directory() ? directories : files);
  }
}

// Exit codes of the child: 0 read and refused to write as it should, 1 no suite, 2 wrong value,
// 3 the writer was not refused as read-only.
int readThenTryToWrite(const std::string& expectedCity) {
  auto suite = Suite::open(kAppGroupIdentifier);
  if (!suite) return 1;
  if (suite->string("city") != expectedCity) return 2;
  suite.reset();
  const SuiteOpening writing = Suite::openForWriting(kAppGroupIdentifier);
  if (writing.status != SuiteStatus::readOnly || writing.message.find("cannot be written") == std::string::npos) return 3;
  return 0;
}

TEST(SuitePaths, ReadOnlyContainerIsReadAndSaidToBeUnwritable) {
  testing::TemporaryGroups groups;
  const Paths paths;
  ASSERT_TRUE(groups.suite()->setAll({{"city", std::string("Dublin")}, {"temperature", std::int64_t{14}}}));
  // The last connection closed: the write-ahead log was folded in and removed, so a reader finds
  // no -shm file and cannot create one.
  ASSERT_FALSE(fs::exists(paths.database.string() + "-shm"));
  fs::permissions(groups.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  setPermissions(paths.container, fs::perms(0555), fs::perms(0444));
  const auto before = contentsOf(paths.container);
  EXPECT_EQ(runWithoutWriteAccess([] { return readThenTryToWrite("Dublin"); }), 0);
  EXPECT_EQ(contentsOf(paths.container), before);

  // A writer still holds the log open, with a change not yet folded into the database.
  setPermissions(paths.container, fs::perms(0755), fs::perms(0644));
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(paths.database.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA wal_autocheckpoint = 0; UPDATE suite_values SET value = 'Cork' WHERE key = 'city'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(fs::exists(paths.database.string() + "-wal"));
  setPermissions(paths.container, fs::perms(0555), fs::perms(0444));
  EXPECT_EQ(runWithoutWriteAccess([] { return readThenTryToWrite("Cork"); }), 0);
  sqlite3_close(writer);
  setPermissions(paths.container, fs::perms(0755), fs::perms(0644));
}

}  // namespace
}  // namespace purrcast::store
