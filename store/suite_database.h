#pragma once
// Inside the store: the SQLite connection a suite holds, prepared statements, and how SQLite's
// result codes are read. Not part of the store's interface.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "store/suite.h"

namespace purrcast::store {

struct Suite::Database {
  sqlite3* handle = nullptr;
  ~Database() { sqlite3_close_v2(handle); }
};

namespace detail {

// Bumped when the table layout changes; a file written by a newer layout is left alone.
inline constexpr int kSchemaVersion = 1;
// How long a statement waits for another writer's lock before failing as busy.
inline constexpr int kBusyTimeoutMilliseconds = 5000;

struct Statement {
  sqlite3_stmt* handle = nullptr;
  int prepared = SQLITE_OK;  // what preparing it returned
  Statement(sqlite3* database, const char* sql) {
    prepared = sqlite3_prepare_v2(database, sql, -1, &handle, nullptr);
  }
  ~Statement() { sqlite3_finalize(handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return handle != nullptr; }
};

inline bool execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Codes that mean the file itself is damaged (a malformed page, a file cut short, a failing
// read), as opposed to a busy lock, a missing permission or a value too large to read.
inline bool meansDamage(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_IOERR || primary == SQLITE_NOTADB;
}

// Codes that mean the file or its directory may not be written (or, for -shm, not even read).
inline bool meansNoPermission(int resultCode) {
  if (resultCode == SQLITE_CANTOPEN_SYMLINK) return false;
  const int primary = resultCode & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_AUTH;
}

// Records damage met while reading the file at path, for takeReportedDamage; the first one wins.
void reportDamage(const std::filesystem::path& path, const std::string& what);

// The largest row a connection reads or writes: SQLite refuses a longer string, blob or row with
// SQLITE_TOOBIG before allocating it, so an oversized value never reaches memory.
inline constexpr int kLongestRowBytes = static_cast<int>(kMaximumValueBytes + kMaximumKeyBytes + 1024);

}  // namespace detail
}  // namespace purrcast::store
