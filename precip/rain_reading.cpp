/*
 * Loads the hourly precipitation outlook from a store suite, merges it with a minute nowcast into
 * one WidgetRainReading, and turns that reading into the texts of the three accent sizes. The
 * merge prefers the nowcast whenever it reports precipitation falling or a start time; otherwise
 * only an outlook at or above a 0.3 chance yields a reading, and it is chance-only. Both load
 * overloads feed the two loaders into from, so outlook and nowcast are always read from the same
 * suite. Each text method switches on the timing case and falls back to the chance percent for
 * chanceOnly.
 */
#include "precip/rain_reading.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace purrcast::precip {
namespace {

constexpr double kSignalChance = 0.3;
constexpr std::size_t kBucketCount = 20;

std::string uppercased(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

std::string lowercased(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// Rounds half away from zero, so 0.46 becomes 46; a non-finite product gives 0, and the clamp
// keeps the cast inside the int range.
int percentOf(double chance) {
  const double percent = std::round(chance * 100);
  if (!std::isfinite(percent)) return 0;
  return static_cast<int>(std::clamp(percent, -1e9, 1e9));
}

}  // namespace

std::optional<WidgetRainSignal> WidgetRainSignal::load(const store::Suite* suite) {
  if (suite == nullptr || !suite->boolean("precip_expected")) return std::nullopt;
  const double chance = suite->real("precip_chance");
  // Written as a negated comparison so a NaN chance is refused along with one below 0.3.
  if (!(chance >= kSignalChance)) return std::nullopt;
  WidgetRainSignal signal;
  signal.chance = chance;
  const double start = suite->real("precip_start_epoch");
  // A stored start of 0 or less, which the write-back uses when nothing is expected, leaves start
  // empty.
  if (start > 0) signal.start = start;
  signal.type = suite->string("precip_type").value_or("rain");
  return signal;
}

std::optional<WidgetRainSignal> WidgetRainSignal::load(std::string_view suiteName) {
  const auto suite = store::Suite::open(suiteName);
  return load(suite.get());
}

// With 25 minutes the step is 1.25: bucket 0 spans [0,1), bucket 1 [1,2) and bucket 3 [3,5); with
// 60 each bucket spans three minutes. Taking the larger of next and first + 1 keeps every span at
// least one minute, and the min keeps it inside the list, so max_element never sees an empty
// range.
std::optional<std::vector<int>> bucketSummary(const std::vector<int>& minuteBands) {
  const std::size_t count = minuteBands.size();
  if (count < kBucketCount) return std::nullopt;
  const double step = static_cast<double>(count) / kBucketCount;
  std::vector<int> buckets;
  buckets.reserve(kBucketCount);
  for (std::size_t index = 0; index < kBucketCount; ++index) {
    const auto first = static_cast<std::size_t>(std::trunc(step * static_cast<double>(index)));
    const auto next = static_cast<std::size_t>(std::trunc(step * static_cast<double>(index + 1)));
    const std::size_t end = std::min(std::max(next, first + 1), count);
    buckets.push_back(*std::max_element(minuteBands.begin() + static_cast<std::ptrdiff_t>(first),
                                        minuteBands.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  return buckets;
}

std::optional<WidgetRainReading> WidgetRainReading::from(const std::optional<WidgetRainSignal>& signal,
                                                         const std::optional<PrecipitationNowcast>& nowcast) {
  // A nowcast that is dry and has no start time falls through to the outlook, as if it were
  // missing.
  if (nowcast && (nowcast->isPrecipitating || nowcast->minutesUntilStart)) {
    WidgetRainReading reading;
    if (nowcast->isPrecipitating) {
      // Precipitating with no known end shows as falling.
      reading.timing = nowcast->minutesUntilEnd ? Timing::endsIn(*nowcast->minutesUntilEnd) : Timing::falling();
    } else {
      reading.timing = Timing::startsIn(*nowcast->minutesUntilStart);
    }
    // The chance comes only from the outlook; without one it is 0.
    reading.chancePercent = signal ? percentOf(signal->chance) : 0;
    reading.typeLabel = nowcast->typeLabel();
    reading.peakIntensity = nowcast->peakIntensity;
    reading.buckets = bucketSummary(nowcast->minuteBands);
    return reading;
  }
  if (!signal) return std::nullopt;
  WidgetRainReading reading;
  reading.timing = Timing::chanceOnly();
  reading.chancePercent = percentOf(signal->chance);
  // Any type containing "snow" in any case is labelled Snow; every other type, including an empty
  // one, is labelled Rain.
  reading.typeLabel = lowercased(signal->type).find("snow") != std::string::npos ? "Snow" : "Rain";
  return reading;
}

std::optional<WidgetRainReading> WidgetRainReading::load(const store::Suite* suite, Date now) {
  return from(WidgetRainSignal::load(suite), PrecipitationNowcast::load(suite, now));
}

std::optional<WidgetRainReading> WidgetRainReading::load(std::string_view suiteName, Date now) {
  const auto suite = store::Suite::open(suiteName);
  return load(suite.get(), now);
}

// Below 2.5 is Light, below 7.6 Moderate, anything else (including exactly 7.6) Heavy.
std::string WidgetRainReading::intensityWord() const {
  if (peakIntensity < 2.5) return "Light";
  if (peakIntensity < 7.6) return "Moderate";
  return "Heavy";
}

std::string WidgetRainReading::shortText() const {
  const std::string minutesText = std::to_string(timing.minutes);
  switch (timing.kind) {
    // Under 2 minutes the count is replaced by NOW or ENDS rather than showing "1M" or "0M".
    case Timing::Case::startsIn: return timing.minutes < 2 ? "NOW" : minutesText + "M";
    case Timing::Case::endsIn: return timing.minutes < 2 ? "ENDS" : minutesText + "M";
    // A label of six or more characters is replaced by MIX; "Rain" becomes "RAIN".
    case Timing::Case::falling: return typeLabel.size() >= 6 ? "MIX" : uppercased(typeLabel);
    case Timing::Case::chanceOnly: break;
  }
  // Only chanceOnly reaches here, giving for example "46%".
  return std::to_string(chancePercent) + "%";
}

std::string WidgetRainReading::mediumText() const {
  const std::string minutesText = std::to_string(timing.minutes);
  switch (timing.kind) {
    case Timing::Case::startsIn: return timing.minutes < 2 ? "NOW" : minutesText + " MIN";
    case Timing::Case::endsIn: return timing.minutes < 2 ? "ENDING" : minutesText + " MIN LEFT";
    case Timing::Case::falling: return uppercased(intensityWord());
    case Timing::Case::chanceOnly: break;
  }
  return std::to_string(chancePercent) + "%";
}

std::string WidgetRainReading::sentence() const {
  const std::string minutesText = std::to_string(timing.minutes);
  switch (timing.kind) {
    case Timing::Case::startsIn:
      return timing.minutes < 2 ? typeLabel + " starting" : typeLabel + " in " + minutesText + " min";
    case Timing::Case::endsIn:
      return timing.minutes < 2 ? typeLabel + " stopping" : typeLabel + " stops in " + minutesText + " min";
    // For example "Moderate rain all hour", with the label lowercased mid-sentence.
    case Timing::Case::falling: return intensityWord() + " " + lowercased(typeLabel) + " all hour";
    case Timing::Case::chanceOnly: break;
  }
  // The chance-only sentence keeps the label's case: "Rain 46%".
  return typeLabel + " " + std::to_string(chancePercent) + "%";
}

std::string WidgetRainReading::typeAndChanceText() const {
  return uppercased(typeLabel) + " " + std::to_string(chancePercent) + "%";
}

}  // namespace purrcast::precip
