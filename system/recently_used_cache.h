#pragma once
// A small thread-safe cache that keeps what was used last, bounded by a number of entries and by
// the bytes they hold (as their owner counts them). Keys are compared one by one: it is for tens
// or hundreds of entries, each far dearer to make than to find.
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>

namespace purrcast::system {

template <class Key, class Value>
class RecentlyUsedCache {
 public:
  RecentlyUsedCache(std::size_t maximumEntries, std::size_t maximumBytes)
      : maximumEntries_(maximumEntries), maximumBytes_(maximumBytes) {}

  // A copy of the value, which becomes the most recently used.
  std::optional<Value> find(const Key& key) {
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      if (entry->key == key) {
        entries_.splice(entries_.begin(), entries_, entry);
        return entries_.front().value;
      }
    }
    return std::nullopt;
  }

  // Keeps the value as the most recently used, then lets the least recently used go until both
  // bounds hold again. A value of more than half the byte budget is not kept: it would push out
  // every other for itself alone.
  void add(Key key, Value value, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    if (bytes > maximumBytes_ / 2) return;
    entries_.push_front({std::move(key), std::move(value), bytes});
    bytes_ += bytes;
    evictBeyondBounds();
  }

  void setMaximumBytes(std::size_t maximumBytes) {
    std::lock_guard lock(mutex_);
    maximumBytes_ = maximumBytes;
    evictBeyondBounds();
  }
  std::size_t maximumBytes() const {
    std::lock_guard lock(mutex_);
    return maximumBytes_;
  }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t bytes;
  };
  void evictBeyondBounds() {
    while (entries_.size() > maximumEntries_ || bytes_ > maximumBytes_) {
      bytes_ -= entries_.back().bytes;
      entries_.pop_back();
    }
  }

  const std::size_t maximumEntries_;
  std::size_t maximumBytes_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::size_t bytes_ = 0;
};

}  // namespace purrcast::system
