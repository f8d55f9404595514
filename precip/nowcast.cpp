/*
 * Reduces a minute-by-minute precipitation forecast to a nowcast (raining or not, minutes until it
 * starts or stops, peak intensity, kind, and up to 60 intensity bands) and persists it in a
 * key-value suite. compute works on the minutes from one minute before now onward; saveWrites
 * turns the relative start and end into absolute times; load checks age, drops bands that have
 * passed and turns the stored times back into minutes from the new now. clearWrites zeroes the
 * times and turns availability off so that load later returns nothing. Headline and label text
 * come from the loaded or computed fields.
 */
#include "precip/nowcast.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace purrcast::precip {
namespace {

constexpr double kSecondsPerMinute = 60;
constexpr double kWetChance = 0.3;
// In seconds: twenty minutes, checked against the stored generation time in load.
constexpr double kMaximumAge = 1200;  // a nowcast this old says nothing about now
constexpr std::size_t kMaximumBands = 60;

// Whole minutes in a time difference, truncated toward zero and never negative. Differences
// too large for an int saturate rather than overflow.
int wholeMinutesAhead(double seconds) {
  // Truncation means 150 s gives 2 and 59 s gives 0.
  const double minutes = std::trunc(seconds / kSecondsPerMinute);
  // Also catches NaN, since every comparison with NaN is false.
  if (!(minutes > 0)) return 0;
  if (minutes >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(minutes);
}

bool isWet(const NowcastMinute& minute) {
  // Both conditions are needed, and the chance bound is inclusive: chance 0.3 with any positive
  // intensity is wet.
  return minute.precipitationIntensity > 0 && minute.precipitationChance >= kWetChance;
}

std::string lowercased(std::string_view text) {
  std::string result(text);
  // Byte-wise tolower with the C locale, so only ASCII letters change and multi-byte characters
  // pass through.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// A stored number, integer or real; none for anything else.
std::optional<double> storedNumber(const store::Suite& suite, std::string_view key) {
  const auto value = suite.object(key);
  if (!value) return std::nullopt;
  if (const auto* real = std::get_if<double>(&*value)) return *real;
  if (const auto* integer = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*integer);
  return std::nullopt;
}

// Minutes from now until a stored absolute time; none when unset or gone by more than a minute.
std::optional<int> minutesUntilStored(const store::Suite& suite, std::string_view key, Date now) {
  const auto time = storedNumber(suite, key);
  // A stored time of 0 is what clearWrites and absoluteTime write for "none", so zero or negative
  // means unset.
  if (!time || !(*time > 0)) return std::nullopt;
  const double difference = *time - now;
  // A time from 30 s ago still counts as 0 minutes, so a start or end that just passed reads as
  // happening now; 60 s ago or more is gone.
  if (difference <= -kSecondsPerMinute) return std::nullopt;
  return wholeMinutesAhead(difference);
}

double absoluteTime(Date generatedAt, const std::optional<int>& minutes) {
  // 12 minutes becomes generatedAt + 720; none becomes 0, which minutesUntilStored reads back as
  // unset.
  return minutes ? generatedAt + *minutes * kSecondsPerMinute : 0.0;
}

}  // namespace

int intensityBand(double intensity) {
  // Written as a negated comparison so NaN falls into band 0 together with everything below 0.001.
  if (!(intensity >= 0.001)) return 0;
  if (intensity < 2.5) return 1;
  if (intensity < 7.6) return 2;
  return 3;
}

std::optional<PrecipitationNowcast> PrecipitationNowcast::compute(std::span<const NowcastMinute> minutes,
                                                                  Date now) {
  std::vector<const NowcastMinute*> kept;
  for (const auto& minute : minutes) {
    // Keeps input order, so kept.front() is the earliest minute no older than 60 s, taken as the
    // current minute.
    if (minute.date >= now - kSecondsPerMinute) kept.push_back(&minute);
  }
  if (kept.empty()) return std::nullopt;

  PrecipitationNowcast nowcast;
  nowcast.generatedAt = now;
  const auto minutesTo = [now](const NowcastMinute* minute) { return wholeMinutesAhead(minute->date - now); };

  // Only one of start or end is ever set: while wet it looks for the first dry minute, otherwise
  // for the first wet one.
  if (isWet(*kept.front())) {
    nowcast.isPrecipitating = true;
    const auto dry = std::find_if(kept.begin(), kept.end(), [](const auto* m) { return !isWet(*m); });
    if (dry != kept.end()) nowcast.minutesUntilEnd = minutesTo(*dry);
  } else {
    const auto wet = std::find_if(kept.begin(), kept.end(), [](const auto* m) { return isWet(*m); });
    if (wet != kept.end()) nowcast.minutesUntilStart = minutesTo(*wet);
  }

  nowcast.peakIntensity = kept.front()->precipitationIntensity;
  // The peak covers every kept minute, including those past the 60 stored bands.
  for (const auto* minute : kept) nowcast.peakIntensity = std::max(nowcast.peakIntensity, minute->precipitationIntensity);

  const auto firstWet = std::find_if(kept.begin(), kept.end(), [](const auto* m) { return isWet(*m); });
  // The kind of the first wet minute wins; with no wet minute the current minute's kind is used.
  nowcast.type = (firstWet != kept.end() ? *firstWet : kept.front())->precipitationKind;

  const std::size_t bandCount = std::min(kept.size(), kMaximumBands);
  nowcast.minuteBands.reserve(bandCount);
  for (std::size_t index = 0; index < bandCount; ++index) {
    nowcast.minuteBands.push_back(intensityBand(kept[index]->precipitationIntensity));
  }
  return nowcast;
}

SnapshotWrites PrecipitationNowcast::saveWrites() const {
  // Converted to 64-bit integers, the integer-array form that load reads back.
  std::vector<std::int64_t> bands(minuteBands.begin(), minuteBands.end());
  return {
      {std::string(nowcast_keys::available), store::Value{true}},
      {std::string(nowcast_keys::isPrecipitating), store::Value{isPrecipitating}},
      {std::string(nowcast_keys::startsAt), store::Value{absoluteTime(generatedAt, minutesUntilStart)}},
      {std::string(nowcast_keys::endsAt), store::Value{absoluteTime(generatedAt, minutesUntilEnd)}},
      {std::string(nowcast_keys::peakIntensity), store::Value{peakIntensity}},
      {std::string(nowcast_keys::type), store::Value{type}},
      {std::string(nowcast_keys::generatedEpoch), store::Value{generatedAt}},
      {std::string(nowcast_keys::minuteBands), store::Value{std::move(bands)}},
  };
}

SnapshotWrites PrecipitationNowcast::clearWrites() {
  // Kind and peak are left in place; the zeroed times read as unset and the false availability
  // makes load return nothing.
  return {
      {std::string(nowcast_keys::available), store::Value{false}},
      {std::string(nowcast_keys::startsAt), store::Value{0.0}},
      {std::string(nowcast_keys::endsAt), store::Value{0.0}},
      {std::string(nowcast_keys::generatedEpoch), store::Value{0.0}},
      {std::string(nowcast_keys::minuteBands), store::Value{std::vector<std::int64_t>{}}},
  };
}

void PrecipitationNowcast::save(store::Suite* suite) const {
  if (suite == nullptr) return;
  for (const auto& [key, value] : saveWrites()) suite->set(key, value);
}

void PrecipitationNowcast::clear(store::Suite* suite) {
  if (suite == nullptr) return;
  for (const auto& [key, value] : clearWrites()) suite->set(key, value);
}

std::optional<PrecipitationNowcast> PrecipitationNowcast::load(const store::Suite* suite, Date now) {
  if (suite == nullptr || !suite->boolean(nowcast_keys::available)) return std::nullopt;
  const double generated = suite->real(nowcast_keys::generatedEpoch);
  // Rejects the 0 written by clearWrites, a missing value and NaN.
  if (!(generated > 0)) return std::nullopt;
  if (now - generated >= kMaximumAge) return std::nullopt;

  PrecipitationNowcast nowcast;
  if (const auto stored = suite->object(nowcast_keys::minuteBands)) {
    if (const auto* bands = std::get_if<std::vector<std::int64_t>>(&*stored)) {
      for (const auto band : *bands) {
        // Clamped so an out-of-range stored integer cannot overflow int.
        nowcast.minuteBands.push_back(static_cast<int>(std::clamp<std::int64_t>(
            band, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
      }
    }
  }
  // Drops one band per whole minute since generation: saved 150 s ago drops 2. drop never exceeds
  // the count, so an old list simply empties.
  const double elapsed = std::trunc((now - generated) / kSecondsPerMinute);
  if (elapsed > 0) {
    const auto drop = std::min(nowcast.minuteBands.size(), static_cast<std::size_t>(elapsed));
    nowcast.minuteBands.erase(nowcast.minuteBands.begin(),
                              nowcast.minuteBands.begin() + static_cast<std::ptrdiff_t>(drop));
  }

  // The stored flag is taken as saved and not re-derived from the shifted bands.
  nowcast.isPrecipitating = suite->boolean(nowcast_keys::isPrecipitating);
  nowcast.minutesUntilStart = minutesUntilStored(*suite, nowcast_keys::startsAt, now);
  nowcast.minutesUntilEnd = minutesUntilStored(*suite, nowcast_keys::endsAt, now);
  nowcast.peakIntensity = suite->real(nowcast_keys::peakIntensity);
  // A missing kind falls back to "rain", which typeLabel shows as "Rain".
  nowcast.type = suite->string(nowcast_keys::type).value_or("rain");
  nowcast.generatedAt = generated;
  return nowcast;
}

std::string precipitationTypeLabel(std::string_view type) {
  const std::string kind = lowercased(type);
  // Matched without regard to ASCII case; any kind not listed here, including an empty one, is
  // shown as "Rain".
  if (kind == "snow" || kind == "flurries" || kind == "blowingsnow" || kind == "heavysnow") return "Snow";
  if (kind == "sleet") return "Sleet";
  if (kind == "hail") return "Hail";
  if (kind == "mixed") return "Wintry mix";
  return "Rain";
}

std::string PrecipitationNowcast::typeLabel() const { return precipitationTypeLabel(type); }

std::optional<std::string> PrecipitationNowcast::headline() const {
  const std::string label = typeLabel();
  if (isPrecipitating) {
    // Rain with no dry minute ahead has no headline.
    if (!minutesUntilEnd) return std::nullopt;
    // 12 gives "Rain stops in 12 min"; 1 or 0 gives "Rain stopping".
    if (*minutesUntilEnd > 1) return label + " stops in " + std::to_string(*minutesUntilEnd) + " min";
    return label + " stopping";
  }
  if (!minutesUntilStart) return std::nullopt;
  if (*minutesUntilStart > 1) return label + " in " + std::to_string(*minutesUntilStart) + " min";
  return label + " starting";
}

}  // namespace purrcast::precip
