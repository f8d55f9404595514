#pragma once
// The minute-by-minute precipitation outlook for the coming hour, as computed from the weather
// service's minute forecast and kept in the shared snapshot under the "nowcast_" keys.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/suite.h"
#include "timeline/clock.h"

namespace purrcast::precip {

// One minute of the weather service's minute forecast, as the nowcast needs it.
struct NowcastMinute {
  Date date = 0;
  double precipitationChance = 0;     // 0 to 1
  double precipitationIntensity = 0;  // as the service delivers it, no unit conversion
  std::string precipitationKind;      // the service's own word, e.g. "rain", "snow"
};

// Intensity band of one minute: 0 none (below 0.001), 1 light (below 2.5), 2 moderate (below
// 7.6), 3 heavy. Anything that is not a number counts as none.
int intensityBand(double intensity);

// The ordered writes that store or withdraw a nowcast; save and clear apply them to a suite.
using SnapshotWrites = std::vector<std::pair<std::string, store::Value>>;

struct PrecipitationNowcast {
  bool isPrecipitating = false;
  std::optional<int> minutesUntilStart;
  std::optional<int> minutesUntilEnd;
  double peakIntensity = 0;
  std::string type;  // the service's raw kind, not normalised
  Date generatedAt = 0;
  std::vector<int> minuteBands;  // first entry = the current minute, at most 60

  bool operator==(const PrecipitationNowcast&) const = default;

  // Nothing when no minute is younger than a minute before now.
  static std::optional<PrecipitationNowcast> compute(std::span<const NowcastMinute> minutes, Date now);

  // The writes of save, in order (eight keys, start and end as absolute times).
  SnapshotWrites saveWrites() const;
  // The writes of clear: availability off and times, bands emptied; kind and peak left alone.
  static SnapshotWrites clearWrites();

  // Both do nothing without a suite.
  void save(store::Suite* suite) const;
  static void clear(store::Suite* suite);

  // Nothing without a suite, without a saved nowcast, or when it is 20 minutes old or more.
  // Bands already past are dropped and start and end count down to `now`.
  static std::optional<PrecipitationNowcast> load(const store::Suite* suite, Date now);

  // "Snow", "Sleet", "Hail", "Wintry mix" or "Rain".
  std::string typeLabel() const;
  // e.g. "Rain in 12 min", "Snow stopping"; none when no start or end is known.
  std::optional<std::string> headline() const;
};

// The display word for a raw precipitation kind, as typeLabel gives it.
std::string precipitationTypeLabel(std::string_view type);

namespace nowcast_keys {
inline constexpr std::string_view available = "nowcast_available";
inline constexpr std::string_view isPrecipitating = "nowcast_is_precipitating";
inline constexpr std::string_view startsAt = "nowcast_starts_in_min";  // absolute time, despite the name
inline constexpr std::string_view endsAt = "nowcast_ends_in_min";      // absolute time, despite the name
inline constexpr std::string_view peakIntensity = "nowcast_peak_intensity";
inline constexpr std::string_view type = "nowcast_type";
inline constexpr std::string_view generatedEpoch = "nowcast_generated_epoch";
inline constexpr std::string_view minuteBands = "nowcast_minute_bands";
}  // namespace nowcast_keys

}  // namespace purrcast::precip
