/*
 * Owns one POSIX file descriptor, with -1 meaning none. Destruction or a move assignment closes
 * the number it holds. A move hands the number over and leaves the source at -1, and release gives
 * it up without closing it.
 */
#pragma once
// An open file descriptor, closed when its owner goes.
#include <unistd.h>

#include <utility>

namespace purrcast::system {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    // A self-move would otherwise close the descriptor and then keep the closed number.
    if (this != &other) {
      if (descriptor_ >= 0) ::close(descriptor_);
      descriptor_ = other.release();
    }
    return *this;
  }
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }
  int release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_ = -1;
};

}  // namespace purrcast::system
