/*
 * Parses hex colour strings into Color, one component per pair of digits.
 */
#include "toolkit/color.h"

#include <cctype>

namespace purrcast::ui {
namespace {
// Returns the digit's value, 0 to 15, for either case, and −1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}
}  // namespace

Color Color::hex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Six digits set red, green and blue and leave the opacity at 1. Eight digits also set the
  // opacity. Example: "FF8000" gives 1, 128/255 and 0.
  if (text.size() != 6 && text.size() != 8) return Color::black();
  double components[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    const int high = hexDigit(text[2 * i]);
    const int low = hexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return Color::black();
    components[i] = (high * 16 + low) / 255.0;
  }
  return Color{components[0], components[1], components[2], components[3]};
}

}  // namespace purrcast::ui
