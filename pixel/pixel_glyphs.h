#pragma once
// The two bitmap glyph sets of the pixel lettering. A glyph is its rows from top to bottom; in
// each row the most significant used bit is the leftmost pixel (3 bits in the numeric set,
// 5 bits in the text set). Both maps are built once, on first use, and shared.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace purrcast {

using PixelGlyph = std::vector<std::uint8_t>;
using PixelGlyphMap = std::unordered_map<std::string, PixelGlyph>;

// 3x5 numeric set: digits, ":", "-", "/", "°" and ".". No space, no letters.
const PixelGlyphMap& pixelNumberGlyphs();

// 5x7 text set: capitals, digits, space and punctuation.
const PixelGlyphMap& pixelTextGlyphs();

// Splits UTF-8 text into its user-perceived characters (grapheme clusters).
std::vector<std::string> graphemes(std::string_view text);

// Upper-cases UTF-8 text by the Unicode rules (é becomes É, ß becomes SS).
std::string upperCased(std::string_view text);

}  // namespace purrcast
