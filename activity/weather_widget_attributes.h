#pragma once
// The rain Live Activity's fixed attributes and changing content state, and their JSON form: the
// encoding the main application (or a remote update) hands the extension.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "timeline/clock.h"

namespace purrcast {

// The platform's default date encoding counts seconds from 2001-01-01T00:00:00Z.
inline constexpr double kSecondsFrom1970To2001 = 978307200;

// A date as the platform keeps and encodes it: seconds since 2001-01-01T00:00:00Z. The content
// state holds its dates in this form so that a decoded state encodes back to exactly the numbers
// it was given (a trip through seconds since 1970 rounds: 0.1 would come back as
// 0.10000002384185791). It converts to and from a Date (seconds since 1970) implicitly, for the
// views and the demos, which work in Dates.
class ReferenceDate {
 public:
  constexpr ReferenceDate() = default;
  constexpr ReferenceDate(Date sinceEpoch) : seconds_(sinceEpoch - kSecondsFrom1970To2001) {}  // NOLINT
  static constexpr ReferenceDate sinceReferenceDate(double seconds) {
    ReferenceDate date;
    date.seconds_ = seconds;
    return date;
  }
  constexpr double secondsSinceReferenceDate() const { return seconds_; }
  constexpr operator Date() const { return seconds_ + kSecondsFrom1970To2001; }  // NOLINT

  friend constexpr bool operator==(ReferenceDate, ReferenceDate) = default;

 private:
  double seconds_ = -kSecondsFrom1970To2001;  // 1970, like a Date of 0
};

struct WeatherWidgetAttributes {
  struct ContentState {
    std::int64_t temperatureCelsius = 0;
    std::string symbolName;
    bool isDaylight = true;
    std::string conditionText;
    std::string headline;
    std::string typeLabel;
    bool isPrecipitating = false;
    ReferenceDate eventDate;
    ReferenceDate windowStart;
    std::int64_t peakBand = 0;
    std::vector<std::int64_t> minuteBands;

    friend bool operator==(const ContentState&, const ContentState&) = default;
  };

  std::string cityName;

  friend bool operator==(const WeatherWidgetAttributes&, const WeatherWidgetAttributes&) = default;
};

// Combines all eleven fields in order.
std::size_t hashValue(const WeatherWidgetAttributes::ContentState& state);

// ---- JSON ----
// Keys are the field names, written in declaration order. Dates use the platform's default date
// encoding: a number of seconds since 2001-01-01T00:00:00Z, written as given.

// Input bounds: the platform caps content state at 4 KB; anything far beyond is refused.
inline constexpr std::size_t kMaximumPayloadBytes = 64 * 1024;
inline constexpr std::size_t kMaximumMinuteBands = 1440;  // a day of minutes
inline constexpr int kMaximumNestingDepth = 16;

struct DecodeError {
  std::string message;  // names the key at fault, e.g. `key "minuteBands" is missing`
};

template <class T>
using Decoded = std::variant<T, DecodeError>;

nlohmann::ordered_json encodeJson(const WeatherWidgetAttributes& attributes);
nlohmann::ordered_json encodeJson(const WeatherWidgetAttributes::ContentState& state);
std::string encode(const WeatherWidgetAttributes& attributes);  // compact JSON text
std::string encode(const WeatherWidgetAttributes::ContentState& state);

// Every key required, extra keys ignored, wrong types refused with the key named.
Decoded<WeatherWidgetAttributes> decodeAttributes(std::string_view text);
Decoded<WeatherWidgetAttributes::ContentState> decodeContentState(std::string_view text);

}  // namespace purrcast

template <>
struct std::hash<purrcast::WeatherWidgetAttributes::ContentState> {
  std::size_t operator()(const purrcast::WeatherWidgetAttributes::ContentState& state) const noexcept {
    return purrcast::hashValue(state);
  }
};
