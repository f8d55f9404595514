#pragma once
// A bounded, thread-safe cache of resolved texts keyed by runs, options and proposal.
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

// Least recently used entries go first once the cache holds `capacity` entries.
class MeasurementCache {
 public:
  explicit MeasurementCache(std::size_t capacity) : capacity_(capacity) {}

  std::optional<ResolvedText> find(const MeasurementKey& key);
  void insert(MeasurementKey key, const ResolvedText& value);

 private:
  using Entry = std::pair<MeasurementKey, ResolvedText>;
  std::size_t capacity_;
  std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<MeasurementKey, std::list<Entry>::iterator, MeasurementKeyHash> index_;
};

}  // namespace purrcast::ui::text
