/*
 * One entry of the simple widgets. The date is always set, and most fields are optional and become
 * null in JSON when absent. conditionText and bandTheme are always plain strings, and the
 * defaulted == compares every field.
 */
#pragma once
// The entry of the classic, Hermes and lock-screen widgets.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "timeline/clock.h"

namespace purrcast {

struct SimpleEntry {
  Date date = 0;
  std::optional<std::string> city;
  std::optional<std::int64_t> temperature;
  std::optional<std::string> symbolName;
  std::optional<bool> isDaylight;
  std::optional<std::int64_t> aqi;
  std::optional<std::string> widgetTheme;
  std::optional<Date> sunrise;
  std::optional<Date> sunset;
  std::string conditionText;
  std::optional<double> humidity;
  std::string bandTheme;

  friend bool operator==(const SimpleEntry&, const SimpleEntry&) = default;
};

nlohmann::json toJson(const SimpleEntry& entry);

}  // namespace purrcast
