#pragma once
// What the sun-times views derive from an entry; the entry's date is "now" throughout, so a
// rendering never moves between reloads. Every rule needs both sunrise and sunset.
#include <optional>
#include <string>

#include "toolkit/text/date_format.h"
#include "widgets/home/solar_provider.h"

namespace purrcast {

// At or after sunrise and at or before sunset.
bool isSolarDaytime(const SolarEntry& entry);

// "Sunrise", "Sunset", or "Sun" without both times.
std::string nextEventTitle(const SolarEntry& entry);

// The coming sun event's time in the locale's short style, "Tomorrow" once the sunset has
// passed, "--:--" without both times.
std::string nextEventTimeText(const SolarEntry& entry, const ui::DateFormatContext& context);

// A time in the locale's short style; "--:--" when absent.
std::string solarTimeText(std::optional<Date> time, const ui::DateFormatContext& context);

// "13h 5m" from sunset minus sunrise in whole seconds; both parts negative when the sunset comes
// first; "--h --m" without both times.
std::string dayLengthText(const SolarEntry& entry);

// How far along the daylight track of `trackWidth` points the sun is: 0 before sunrise, the full
// width after sunset, 0 when the sunset does not follow the sunrise.
double daylightProgress(const SolarEntry& entry, double trackWidth);

}  // namespace purrcast
