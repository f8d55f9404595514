#pragma once
// Short lines in the cat's voice. Each function picks a list by fixed rules, then one line of it
// with equal chance. The overloads without a source draw from currentRandomSource().
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "timeline/random_source.h"

namespace purrcast {

enum class QuipList {
  // condition lists
  thunder, snow, rain, fog, wind, sun, night, cloud, tornado, humid, frost, hail,
  loading, hot, warm, cool, cold,
  // humidity lists
  humiditySticky, humidityMuggy, humidityPleasant, humidityDry,
  // cloud-cover lists
  cloudClear, cloudFew, cloudCozy, cloudVeryCloudy, cloudOvercast,
};

// Every line of a list, in stored order.
std::span<const std::string_view> quipLines(QuipList list);

// The three lines shown while no condition is known yet, in the order
// "Still loading my cat senses...", "No meow-teorology yet...", "Waiting for purr-dictions...".
std::span<const std::string_view> waitingForConditionLines();

// The list a condition picks; none when the symbol is absent (a waiting line is tossed instead).
std::optional<QuipList> conditionQuipList(std::optional<std::string_view> symbolName,
                                          std::optional<bool> isDaylight, std::optional<int> temperature);
QuipList humidityQuipList(double humidity);      // fraction 0..1
QuipList cloudCoverQuipList(double cloudCover);  // fraction 0..1

std::string conditionQuip(std::optional<std::string_view> symbolName, std::optional<bool> isDaylight,
                          std::optional<int> temperature, RandomSource& source);
std::string conditionQuip(std::optional<std::string_view> symbolName, std::optional<bool> isDaylight,
                          std::optional<int> temperature);

std::string humidityQuip(double humidity, RandomSource& source);
std::string humidityQuip(double humidity);

std::string cloudCoverQuip(double cloudCover, RandomSource& source);
std::string cloudCoverQuip(double cloudCover);

}  // namespace purrcast
