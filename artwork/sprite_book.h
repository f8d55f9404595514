#pragma once
// The text format our pixel art is kept in, and its parser.
//
// A sprite file is a list of blocks, each closed by a line "end":
//
//   palette NAME                    single characters mapped to colours; an optional second
//     o #2a2238 dark #f4efff        colour is the one the "-white" twin (dark backgrounds) uses
//   end
//   grid NAME                       a named layer: rows of palette characters, '.' transparent
//     ..oo..
//   end
//   layers NAME                     a named list of "layer" and "use" lines, shared by pictures
//     layer GRID X Y ...            (a pose: body, tail, head, ears in their places)
//   end
//   picture NAME WIDTHxHEIGHT       a catalogue entry
//     palette NAME NAME...          palettes merged in order (later ones win)
//     use LAYERS [X Y]              the layers of a named list, shifted by X Y
//     layer GRID X Y [mirror] [over CHARS]
//                                   places a grid; "mirror" flips it left to right; "over" only
//                                   paints where the canvas already holds one of CHARS
//     rows                          an inline grid placed at 0 0, closed by "end"
//   end
//
// Blank lines and lines starting with '#' are ignored. In grids ':' erases (makes transparent).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace purrcast::artwork {

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct PaletteEntry {
  Rgba light;
  std::optional<Rgba> dark;  // absent: the twin uses the same colour
};

using Palette = std::map<char, PaletteEntry>;

struct Grid {
  int width = 0;
  int height = 0;
  std::vector<std::string> rows;
};

struct Layer {
  std::string grid;
  int x = 0;
  int y = 0;
  bool mirror = false;
  std::string onlyOver;  // empty: paints everywhere
};

struct PictureRecipe {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::string> palettes;
  std::vector<Layer> layers;
  std::string origin;  // "file:line", for error messages
};

// Everything read from all sprite files. Names are global across files.
struct SpriteBook {
  std::map<std::string, Palette, std::less<>> palettes;
  std::map<std::string, Grid, std::less<>> grids;
  std::map<std::string, std::vector<Layer>, std::less<>> layerLists;
  std::vector<PictureRecipe> pictures;
  std::vector<std::string> errors;  // readable "file:line: what" messages
};

// Adds the blocks of one file to the book. Malformed blocks are skipped with an error recorded.
void readSpriteFile(SpriteBook& book, std::string_view fileName, std::string_view text);

// A composed picture: one character per pixel, '.' transparent.
struct CharCanvas {
  int width = 0;
  int height = 0;
  std::vector<std::string> rows;
};

// Places the recipe's layers. Unknown grids are reported in errors and skipped.
CharCanvas composePicture(const SpriteBook& book, const PictureRecipe& recipe,
                          std::vector<std::string>& errors);

// The recipe's palettes merged in order. Unknown palettes are reported in errors.
Palette mergedPalette(const SpriteBook& book, const PictureRecipe& recipe,
                      std::vector<std::string>& errors);

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Rgba> parseHexColour(std::string_view text);

}  // namespace purrcast::artwork
