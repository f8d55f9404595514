#pragma once
// The rain accent's data: the hourly outlook ("precip_" keys) merged with the minute nowcast into
// one reading that says which timing to show, plus the texts the three accent sizes draw.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "precip/nowcast.h"
#include "store/suite.h"
#include "timeline/clock.h"

namespace purrcast::precip {

// The hourly outlook the refresh stores: precipitation is expected within the next hours.
struct WidgetRainSignal {
  double chance = 0;  // 0 to 1
  std::optional<Date> start;
  std::string type;  // as stored, e.g. "rain", "snow"

  bool operator==(const WidgetRainSignal&) const = default;

  // Nothing without a suite, when nothing is expected or the chance is below 0.3.
  static std::optional<WidgetRainSignal> load(const store::Suite* suite);
  static std::optional<WidgetRainSignal> load(std::string_view suiteName);
};

struct WidgetRainReading {
  // What the accent says about time. `minutes` is the payload of startsIn and endsIn and 0 for
  // the other cases, so equality compares case and payload.
  struct Timing {
    enum class Case { startsIn, endsIn, falling, chanceOnly };
    Case kind = Case::chanceOnly;
    int minutes = 0;

    static Timing startsIn(int minutes) { return {Case::startsIn, minutes}; }
    static Timing endsIn(int minutes) { return {Case::endsIn, minutes}; }
    static Timing falling() { return {Case::falling, 0}; }
    static Timing chanceOnly() { return {Case::chanceOnly, 0}; }
    bool operator==(const Timing&) const = default;
  };

  Timing timing;
  int chancePercent = 0;
  std::string typeLabel;
  double peakIntensity = 0;
  std::optional<std::vector<int>> buckets;  // 20 bands summarising the coming minutes

  bool operator==(const WidgetRainReading&) const = default;

  // The merge of an outlook and a nowcast (either may be missing); nothing when neither says
  // anything worth showing.
  static std::optional<WidgetRainReading> from(const std::optional<WidgetRainSignal>& signal,
                                               const std::optional<PrecipitationNowcast>& nowcast);
  static std::optional<WidgetRainReading> load(const store::Suite* suite, Date now);
  static std::optional<WidgetRainReading> load(std::string_view suiteName, Date now);

  std::string shortText() const;   // small accent: "NOW", "12M", "ENDS", "RAIN", "46%"
  std::string mediumText() const;  // medium accent: "12 MIN", "ENDING", "MODERATE", "46%"
  std::string sentence() const;    // large accent: "Rain in 12 min", "Moderate rain all hour"
  std::string typeAndChanceText() const;  // the row shown without buckets: "RAIN 46%"
  // "Light", "Moderate" or "Heavy" from the peak intensity.
  std::string intensityWord() const;
};

// 20 buckets, each the largest band of its share of the minutes; none below 20 minutes.
std::optional<std::vector<int>> bucketSummary(const std::vector<int>& minuteBands);

}  // namespace purrcast::precip
