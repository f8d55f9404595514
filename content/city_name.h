#pragma once
// The place name a view shows for a stored place name.
#include <string>
#include <string_view>

namespace purrcast {

// Splits at every ",", trims blanks and line breaks, and returns the first piece that is neither
// empty nor starts with a digit (so a leading postcode is skipped); else the first piece trimmed.
std::string displayCityName(std::string_view storedName);

}  // namespace purrcast
