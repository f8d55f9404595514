#pragma once
// Another process holding a store's write lock, as the main application does in a long
// transaction: a child opens the database with SQLite, begins an immediate transaction, keeps it
// for a while and rolls it back.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace purrcast::testing {

class WriteLockHolder {
 public:
  WriteLockHolder(const std::filesystem::path& database, std::chrono::milliseconds hold) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      sqlite3* handle = nullptr;
      const bool locked = sqlite3_open(database.c_str(), &handle) == SQLITE_OK &&
                          sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
      const char signal = locked ? '1' : '0';
      (void)!::write(ready[1], &signal, 1);
      if (locked) {
        std::this_thread::sleep_for(hold);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      ::_exit(locked ? 0 : 1);
    }
    ::close(ready[1]);
    char signal = '0';
    if (pid_ > 0 && ::read(ready[0], &signal, 1) == 1) locked_ = signal == '1';
    ::close(ready[0]);
  }
  ~WriteLockHolder() { release(); }
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;

  // Whether the child holds the lock (checked once it has begun its transaction).
  bool locked() const { return locked_; }
  // Waits for the child to roll back and end.
  void release() {
    if (pid_ <= 0) return;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

}  // namespace purrcast::testing
