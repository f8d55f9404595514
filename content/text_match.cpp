/*
 * Lower-cases only the ASCII letters A to Z and leaves every other byte as it is; containsAny
 * reports whether any word occurs anywhere in the text, and an empty word always matches.
 */
#include "content/text_match.h"

namespace purrcast::detail {

std::string lowerCased(std::string_view text) {
  std::string lowered(text);
  for (char& character : lowered) {
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  return lowered;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace purrcast::detail
