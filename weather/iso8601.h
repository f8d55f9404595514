#pragma once
// ISO 8601 timestamps as the phone platform's weather service writes them:
// "2024-05-01T12:00:00Z", with optional fractional seconds and a "+02:00" style offset.
#include <optional>
#include <string_view>

#include "timeline/clock.h"

namespace purrcast::weather {

std::optional<Date> parseIso8601(std::string_view text);

}  // namespace purrcast::weather
