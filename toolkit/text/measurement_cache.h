#pragma once
// Bounded, thread-safe caches keyed by a text's runs, options and proposal: of resolved texts,
// and of the layouts drawn.
// Internal to the text library.
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "toolkit/text/text_layout.h"

namespace purrcast::ui::text {

struct MeasurementKey {
  std::vector<TextRun> runs;
  TextOptions options;
  Size proposal;
  friend bool operator==(const MeasurementKey&, const MeasurementKey&) = default;
};

struct MeasurementKeyHash {
  std::size_t operator()(const MeasurementKey& key) const;
};

// Least recently used entries go first once the cache holds `capacity` entries. `find` returns
// a copy of the value.
template <class Value>
class TextCache {
 public:
  explicit TextCache(std::size_t capacity) : capacity_(capacity) {}

  std::optional<Value> find(const MeasurementKey& key) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
  }

  void insert(MeasurementKey key, const Value& value) {
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(key); found != index_.end()) {
      found->second->second = value;
      entries_.splice(entries_.begin(), entries_, found->second);
      return;
    }
    entries_.emplace_front(std::move(key), value);
    index_.emplace(entries_.front().first, entries_.begin());
    while (entries_.size() > capacity_) {
      index_.erase(entries_.back().first);
      entries_.pop_back();
    }
  }

 private:
  using Entry = std::pair<MeasurementKey, Value>;
  std::size_t capacity_;
  std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<MeasurementKey, typename std::list<Entry>::iterator, MeasurementKeyHash> index_;
};

using MeasurementCache = TextCache<ResolvedText>;

}  // namespace purrcast::ui::text
