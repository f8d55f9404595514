/*
 * Turns the shared host options into process-wide settings and parses the --now text. apply
 * installs, once per process, the groups root, the default time zone, a fixed clock, the weather
 * service and a seeded random source. Any usage problem becomes a CommandError carrying kUsage.
 * parseTime accepts plain seconds or ISO 8601 with an offset and yields seconds since 1970 in UTC.
 */
#include "host/host_options.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>

#include "store/suite.h"
#include "timeline/clock.h"
#include "timeline/random_source.h"
#include "weather/service_choice.h"

namespace purrcast::host {
namespace {

// The zone widgets are drawn in is the device's zone, so it is also the zone of the "current
// calendar" that providers use (the sun-times placeholder's "today", for one).
void installTimeZone(const std::string& name) {
  // ICU answers an unrecognised name with its unknown zone rather than null, hence the comparison.
  // adoptDefault takes ownership, so the pointer is released to it.
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  if (!zone || *zone == icu::TimeZone::getUnknown()) {
    throw CommandError(kUsage,
                       "--tz: \"" + name + "\" is not a time zone (use a name such as UTC or Europe/Dublin)");
  }
  icu::TimeZone::adoptDefault(zone.release());
}

}  // namespace

std::optional<double> parseTime(const std::string& text) {
  // Plain numbers are tried first: "1700000000.5" gives 1700000000.5.
  static const std::regex seconds(R"(^-?\d+(\.\d+)?$)");
  if (std::regex_match(text, seconds)) return std::strtod(text.c_str(), nullptr);
  static const std::regex iso(
      R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?(Z|[+-]\d{2}:?\d{2})$)");
  std::smatch match;
  if (!std::regex_match(text, match, iso)) return std::nullopt;
  std::tm parts{};
  parts.tm_year = std::stoi(match[1]) - 1900;
  parts.tm_mon = std::stoi(match[2]) - 1;
  parts.tm_mday = std::stoi(match[3]);
  parts.tm_hour = std::stoi(match[4]);
  parts.tm_min = std::stoi(match[5]);
  // Seconds are optional and default to 0. The check lets 60 through for a leap second.
  parts.tm_sec = match[6].matched ? std::stoi(match[6]) : 0;
  if (parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 || parts.tm_min > 59 ||
      parts.tm_sec > 60) {
    return std::nullopt;
  }
  // timegm reads the fields as UTC. The fraction and the offset are applied afterwards.
  double result = static_cast<double>(timegm(&parts));
  if (match[7].matched) result += std::strtod(match[7].str().c_str(), nullptr);
  std::string zone = match[8];
  if (zone != "Z") {
    std::string digits;
    for (char character : zone) {
      if (std::isdigit(static_cast<unsigned char>(character))) digits += character;
    }
    // "+01:00" yields the digits "0100", which is 3600 s. A positive offset is subtracted, so
    // 09:30+01:00 becomes 08:30 UTC.
    int offset = std::stoi(digits.substr(0, 2)) * 3600 + std::stoi(digits.substr(2, 2)) * 60;
    result -= zone[0] == '-' ? -offset : offset;
  }
  return result;
}

// The static flag turns every later call into a no-op, so options changed after the first apply
// have no effect.
void HostOptions::apply() {
  static bool applied = false;
  if (applied) return;
  applied = true;
  if (groups) store::setGroupsRoot(std::filesystem::path(*groups));
  installTimeZone(timeZone);
  if (now) {
    auto parsed = parseTime(*now);
    if (!parsed) {
      throw CommandError(kUsage, "--now: \"" + *now +
                                     "\" is neither seconds since 1970 nor ISO 8601 with an offset "
                                     "(e.g. 2026-12-13T09:30:00Z)");
    }
    // The clock is static, so the pointer given to setCurrentClock stays valid for the whole
    // process.
    static FixedClock fixedClock(0);
    fixedClock.set(*parsed);
    setCurrentClock(&fixedClock);
  }
  // A weather service is installed even without --weather, from whatever the choice yields for no
  // name.
  auto choice = weather::chooseConfiguredWeatherService(weather);
  if (choice.error) throw CommandError(kUsage, "--weather: " + *choice.error);
  weather::setCurrentWeatherService(choice.service);
  if (seed) {
    // Static for the same reason as the clock. It is reassigned so that it carries the requested
    // seed.
    static SeededRandomSource seeded(0);
    seeded = SeededRandomSource(*seed);
    setCurrentRandomSource(&seeded);
  }
}

}  // namespace purrcast::host
