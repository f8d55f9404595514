#pragma once
// A 128-bit hash of content (XXH3), for caches that know the same bytes wherever they come from: a
// photo linked or copied into another directory, a drawing made twice. Not a defence: whoever can
// write the content could as well write what it stands for.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#ifndef XXH_INLINE_ALL
#define XXH_INLINE_ALL
#endif
#include <xxhash.h>

namespace purrcast::system {

struct ContentHash {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const ContentHash&) const = default;
};

// For unordered containers: the hash is already uniform.
struct ContentHashHasher {
  std::size_t operator()(const ContentHash& hash) const { return static_cast<std::size_t>(hash.low); }
};

inline ContentHash hashContent(std::span<const std::byte> bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return {hash.low64, hash.high64};
}

// Hashes a sequence of values as they come. Each string is preceded by its length, so "ab","c"
// and "a","bc" differ.
class ContentHasher {
 public:
  ContentHasher() { XXH3_128bits_reset(&state_); }
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;

  void addBytes(const void* data, std::size_t size) { XXH3_128bits_update(&state_, data, size); }
  template <class Value>
    requires std::is_arithmetic_v<Value> || std::is_enum_v<Value>
  void add(Value value) {
    addBytes(&value, sizeof value);
  }
  void add(std::string_view text) {
    add(text.size());
    addBytes(text.data(), text.size());
  }
  void add(const ContentHash& hash) {
    add(hash.low);
    add(hash.high);
  }
  ContentHash finish() const {
    const XXH128_hash_t hash = XXH3_128bits_digest(&state_);
    return {hash.low64, hash.high64};
  }

 private:
  XXH3_state_t state_;
};

}  // namespace purrcast::system
