#pragma once
// Sequential reading of an encoded picture, from an open file through a small buffer or from
// bytes in memory, for the decoders that parse a format themselves. Internal to the images library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "images/decoders.h"

namespace purrcast::images {

class ByteStream {
 public:
  explicit ByteStream(const EncodedInput& input) : input_(input) {
    if (input_.file == nullptr) {
      next_ = input_.bytes.data();
      end_ = next_ + input_.bytes.size();
    }
  }
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // False at the end of the data.
  bool readByte(std::uint8_t& byte) {
    if (next_ == end_ && !refill()) return false;
    byte = *next_++;
    ++position_;
    return true;
  }
  // Up to `length` bytes; the count read (short only at the end of the data).
  std::size_t readSome(void* into, std::size_t length) {
    auto* destination = static_cast<std::uint8_t*>(into);
    std::size_t total = 0;
    while (total < length) {
      if (next_ == end_ && !refill()) break;
      const std::size_t chunk = std::min<std::size_t>(length - total, std::size_t(end_ - next_));
      std::memcpy(destination + total, next_, chunk);
      next_ += chunk, total += chunk, position_ += chunk;
    }
    return total;
  }
  bool read(void* into, std::size_t length) { return readSome(into, length) == length; }
  bool skip(std::uint64_t length) {
    while (length > 0) {
      if (next_ == end_ && !refill()) return false;
      const std::size_t chunk = std::size_t(std::min<std::uint64_t>(length, std::uint64_t(end_ - next_)));
      next_ += chunk, length -= chunk, position_ += chunk;
    }
    return true;
  }
  std::uint64_t position() const { return position_; }

 private:
  bool refill() {
    if (input_.file == nullptr) return false;
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), input_.file);
    next_ = buffer_.data();
    end_ = next_ + got;
    return got > 0;
  }

  const EncodedInput& input_;
  std::array<std::uint8_t, 64 * 1024> buffer_{};
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t position_ = 0;
};

}  // namespace purrcast::images
