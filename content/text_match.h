#pragma once
// Lower-cased substring tests shared by the artwork and quip rules.
#include <initializer_list>
#include <string>
#include <string_view>

namespace purrcast::detail {

// ASCII lower-casing is enough: every word tested for is ASCII.
std::string lowerCased(std::string_view text);

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words);

}  // namespace purrcast::detail
