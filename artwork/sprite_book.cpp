/*
 * Parses the sprite text format into a SpriteBook, then turns a picture recipe into a character
 * canvas and a merged palette. A file is a series of blocks, each opened by a palette, grid,
 * layers or picture line and closed by "end". Blank lines and lines starting with '#' are skipped.
 * Errors never stop reading: each is recorded as "file:line: message" in book.errors and reading
 * goes on. A "use" line resolves its layers block while parsing, so that block must come earlier;
 * grids and palettes are looked up only by composePicture and mergedPalette, at paint time.
 */
#include "artwork/sprite_book.h"

#include <charconv>

namespace purrcast::artwork {
namespace {

// Pictures larger than this are a typo, not art; refusing them keeps a bad file from
// allocating wildly.
constexpr int maximumSide = 256;

// Newlines are already removed by splitting, so only spaces, tabs and the carriage return of CRLF
// files are stripped.
std::string_view trim(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits on runs of spaces and tabs and never yields an empty word; next() never returns a blank
// line, so callers may read the first word.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> result;
  std::size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
    const std::size_t start = position;
    while (position < line.size() && line[position] != ' ' && line[position] != '\t') ++position;
    if (position > start) result.push_back(line.substr(start, position - start));
  }
  return result;
}

// The whole text must be a number: "12a", "" and "+3" are refused, "-3" is accepted, and values
// outside int are refused.
std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Returns -1 for any non-hex character, which callers treat as a failure.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads lines one at a time, remembering where we are for messages.
class LineReader {
 public:
  LineReader(std::string_view fileName, std::string_view text) : fileName_(fileName), text_(text) {}

  // The next line that is not blank or a comment, trimmed; nullopt at the end.
  std::optional<std::string_view> next() {
    // Every line advances the count, skipped or not, so where() after next() names the line just
    // returned; at the end of text it names the last line.
    while (position_ < text_.size()) {
      std::size_t end = text_.find('\n', position_);
      if (end == std::string_view::npos) end = text_.size();
      const std::string_view line = trim(text_.substr(position_, end - position_));
      // Can step one past the end after a final line with no newline, which ends the loop.
      position_ = end + 1;
      ++lineNumber_;
      // A comment must start the trimmed line; a '#' later in a line is kept, which colour values
      // rely on.
      if (line.empty() || line.front() == '#') continue;
      return line;
    }
    return std::nullopt;
  }

  std::string where() const { return std::string(fileName_) + ":" + std::to_string(lineNumber_); }

 private:
  std::string_view fileName_;
  std::string_view text_;
  std::size_t position_ = 0;
  int lineNumber_ = 0;
};

// Reads grid rows up to "end". Returns nullopt (with an error) when rows are ragged or missing.
std::optional<Grid> readRows(LineReader& reader, std::vector<std::string>& errors) {
  Grid grid;
  while (auto line = reader.next()) {
    if (*line == "end") {
      if (grid.rows.empty()) {
        errors.push_back(reader.where() + ": grid has no rows");
        return std::nullopt;
      }
      return grid;
    }
    // A row with blanks is reported and dropped.
    if (line->find(' ') != std::string_view::npos || line->find('\t') != std::string_view::npos) {
      errors.push_back(reader.where() + ": grid row contains blanks");
      continue;
    }
    // The first row fixes the width. A later row of another width is reported, then padded with
    // '.' or cut, so every stored row has exactly grid.width characters, which composePicture
    // relies on when indexing.
    if (grid.rows.empty()) {
      grid.width = static_cast<int>(line->size());
    } else if (static_cast<int>(line->size()) != grid.width) {
      errors.push_back(reader.where() + ": grid row is " + std::to_string(line->size()) +
                       " wide, expected " + std::to_string(grid.width));
    }
    grid.rows.emplace_back(*line);
    grid.rows.back().resize(static_cast<std::size_t>(grid.width), '.');
    grid.height = static_cast<int>(grid.rows.size());
    // Checked after each row, so an oversized grid is refused before it grows any further.
    if (grid.width > maximumSide || grid.height > maximumSide) {
      errors.push_back(reader.where() + ": grid is larger than " + std::to_string(maximumSide));
      return std::nullopt;
    }
  }
  // Reached when the text ends before "end"; the grid is discarded.
  errors.push_back(reader.where() + ": grid not closed by end");
  return std::nullopt;
}

// A line is "C #RRGGBB" or "C #RRGGBB dark #RRGGBB", where C is one character other than '.' and
// ':', which grids reserve. A later line for the same character replaces the earlier one, a
// repeated palette name replaces the whole palette, and an unclosed palette is discarded.
void readPalette(SpriteBook& book, LineReader& reader, const std::string& name) {
  Palette palette;
  while (auto line = reader.next()) {
    if (*line == "end") {
      book.palettes[name] = std::move(palette);
      return;
    }
    const auto parts = words(*line);
    const bool wellFormed = (parts.size() == 2 || (parts.size() == 4 && parts[2] == "dark")) &&
                            parts[0].size() == 1 && parts[0][0] != '.' && parts[0][0] != ':';
    if (!wellFormed) {
      book.errors.push_back(reader.where() + ": expected 'C #RRGGBB [dark #RRGGBB]'");
      continue;
    }
    const auto light = parseHexColour(parts[1]);
    const auto dark = parts.size() == 4 ? parseHexColour(parts[3]) : std::nullopt;
    if (!light || (parts.size() == 4 && !dark)) {
      book.errors.push_back(reader.where() + ": bad colour");
      continue;
    }
    palette[parts[0][0]] = PaletteEntry{*light, dark};
  }
  book.errors.push_back(reader.where() + ": palette " + name + " not closed by end");
}

// Example: "layer eye 3 4 mirror over W" places grid eye at x 3, y 4, flipped left to right,
// drawing only over cells now holding W. An "over" with nothing after it, or any other word,
// refuses the line.
std::optional<Layer> parseLayer(const std::vector<std::string_view>& parts) {
  if (parts.size() < 4) return std::nullopt;
  Layer layer;
  layer.grid = std::string(parts[1]);
  const auto x = parseInt(parts[2]);
  const auto y = parseInt(parts[3]);
  if (!x || !y) return std::nullopt;
  layer.x = *x;
  layer.y = *y;
  for (std::size_t index = 4; index < parts.size(); ++index) {
    if (parts[index] == "mirror") {
      layer.mirror = true;
    } else if (parts[index] == "over" && index + 1 < parts.size()) {
      layer.onlyOver = std::string(parts[++index]);
    } else {
      return std::nullopt;
    }
  }
  return layer;
}

// Handles "layer ..." and "use NAME [X Y]" lines shared by pictures and layer lists.
// Returns false when the line is neither.
bool readLayerLine(SpriteBook& book, const LineReader& reader, const std::vector<std::string_view>& parts,
                   std::vector<Layer>& layers) {
  if (parts[0] == "layer") {
    if (auto layer = parseLayer(parts)) {
      layers.push_back(std::move(*layer));
    } else {
      book.errors.push_back(reader.where() + ": expected 'layer GRID X Y [mirror] [over CHARS]'");
    }
    return true;
  }
  if (parts[0] == "use") {
    const auto found = parts.size() >= 2 ? book.layerLists.find(parts[1]) : book.layerLists.end();
    // Offsets default to 0 for "use NAME". With X Y each copied layer is shifted, so "use face 2
    // 1" moves a layer at (3, 4) to (5, 5). Three or five words fail the size check.
    const auto x = parts.size() == 4 ? parseInt(parts[2]) : std::optional<int>(0);
    const auto y = parts.size() == 4 ? parseInt(parts[3]) : std::optional<int>(0);
    if (found == book.layerLists.end() || !x || !y || (parts.size() != 2 && parts.size() != 4)) {
      book.errors.push_back(reader.where() + ": expected 'use LAYERS [X Y]' naming a layers block above");
      return true;
    }
    // Layers are copied when used, so a layers block defined later under the same name does not
    // change this one.
    for (Layer layer : found->second) {
      layer.x += *x;
      layer.y += *y;
      layers.push_back(std::move(layer));
    }
    return true;
  }
  return false;
}

// A layers block may itself use earlier blocks; a block that is never closed is not stored.
void readLayerList(SpriteBook& book, LineReader& reader, const std::string& name) {
  std::vector<Layer> layers;
  while (auto line = reader.next()) {
    if (*line == "end") {
      book.layerLists[name] = std::move(layers);
      return;
    }
    if (!readLayerLine(book, reader, words(*line), layers)) {
      book.errors.push_back(reader.where() + ": expected 'layer' or 'use' in layers " + name);
    }
  }
  book.errors.push_back(reader.where() + ": layers " + name + " not closed by end");
}

// The origin is the header line, which later messages about this picture name. An invalid header
// still reads the body up to "end", so the next block starts in the right place, but the recipe is
// dropped, as is a picture that is never closed.
void readPicture(SpriteBook& book, LineReader& reader, const std::vector<std::string_view>& header) {
  PictureRecipe recipe;
  recipe.origin = reader.where();
  bool valid = header.size() == 3;
  if (valid) {
    recipe.name = std::string(header[1]);
    const auto size = header[2];
    const auto cross = size.find('x');
    const auto width = cross == std::string_view::npos ? std::nullopt : parseInt(size.substr(0, cross));
    const auto height = cross == std::string_view::npos ? std::nullopt : parseInt(size.substr(cross + 1));
    // The size must be WIDTHxHEIGHT with both parts from 1 to 256, e.g. "16x24".
    valid = width && height && *width > 0 && *height > 0 && *width <= maximumSide &&
            *height <= maximumSide;
    if (valid) {
      recipe.width = *width;
      recipe.height = *height;
    }
  }
  if (!valid) book.errors.push_back(reader.where() + ": expected 'picture NAME WIDTHxHEIGHT'");

  while (auto line = reader.next()) {
    if (*line == "end") {
      if (valid) book.pictures.push_back(std::move(recipe));
      return;
    }
    const auto parts = words(*line);
    if (parts[0] == "palette" && parts.size() >= 2) {
      // Several palette lines add up in order, and later palettes override earlier ones in
      // mergedPalette.
      for (std::size_t index = 1; index < parts.size(); ++index) recipe.palettes.emplace_back(parts[index]);
    } else if (readLayerLine(book, reader, parts, recipe.layers)) {
      // handled
    } else if (parts[0] == "rows" && parts.size() == 1) {
      if (auto grid = readRows(reader, book.errors)) {
        // Inline rows become a private grid named after the picture and its place, so a
        // duplicate picture cannot replace another's rows.
        const std::string gridName = recipe.name + "#" + reader.where();
        book.grids[gridName] = std::move(*grid);
        recipe.layers.push_back(Layer{gridName, 0, 0, false, {}});
      }
    } else {
      book.errors.push_back(reader.where() + ": unknown picture line '" + std::string(*line) + "'");
    }
  }
  book.errors.push_back(reader.where() + ": picture not closed by end");
}

}  // namespace

std::optional<Rgba> parseHexColour(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  std::uint8_t components[4] = {0, 0, 0, 255};
  // Six digits fill three components and leave alpha at 255; eight also fill alpha, so "#FF000080"
  // gives red 255, green 0, blue 0 and alpha 128.
  for (std::size_t index = 0; index < text.size() / 2; ++index) {
    const int high = hexDigit(text[2 * index]);
    const int low = hexDigit(text[2 * index + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    components[index] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Rgba{components[0], components[1], components[2], components[3]};
}

void readSpriteFile(SpriteBook& book, std::string_view fileName, std::string_view text) {
  LineReader reader(fileName, text);
  while (auto line = reader.next()) {
    const auto parts = words(*line);
    // Only "picture" accepts any word count, because readPicture reports a bad header itself and
    // still consumes the body.
    if (parts[0] == "palette" && parts.size() == 2) {
      readPalette(book, reader, std::string(parts[1]));
    } else if (parts[0] == "grid" && parts.size() == 2) {
      const std::string name(parts[1]);
      if (auto grid = readRows(reader, book.errors)) book.grids[name] = std::move(*grid);
    } else if (parts[0] == "layers" && parts.size() == 2) {
      readLayerList(book, reader, std::string(parts[1]));
    } else if (parts[0] == "picture") {
      readPicture(book, reader, parts);
    } else {
      book.errors.push_back(reader.where() + ": expected palette, grid, layers or picture, got '" +
                            std::string(*line) + "'");
    }
  }
}

CharCanvas composePicture(const SpriteBook& book, const PictureRecipe& recipe,
                          std::vector<std::string>& errors) {
  // The canvas starts fully transparent; layers are drawn in order, each over the result of those
  // before it.
  CharCanvas canvas{recipe.width, recipe.height,
                    std::vector<std::string>(static_cast<std::size_t>(recipe.height),
                                             std::string(static_cast<std::size_t>(recipe.width), '.'))};
  for (const Layer& layer : recipe.layers) {
    const auto found = book.grids.find(layer.grid);
    if (found == book.grids.end()) {
      errors.push_back(recipe.origin + ": picture " + recipe.name + " uses unknown grid " + layer.grid);
      continue;
    }
    const Grid& grid = found->second;
    for (int row = 0; row < grid.height; ++row) {
      const int y = layer.y + row;
      // Rows and columns that fall outside the canvas, including those from negative offsets, are
      // clipped.
      if (y < 0 || y >= canvas.height) continue;
      for (int column = 0; column < grid.width; ++column) {
        const int x = layer.x + column;
        if (x < 0 || x >= canvas.width) continue;
        // Mirroring flips the layer horizontally: with a grid 4 wide, the layer's column 0 reads
        // grid column 3.
        const int sourceColumn = layer.mirror ? grid.width - 1 - column : column;
        const char source = grid.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(sourceColumn)];
        // A '.' in a grid leaves the canvas cell untouched, while ':' erases it back to '.'.
        if (source == '.') continue;
        char& target = canvas.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        // With an "over" set, only cells whose current character is in the set change; listing '.'
        // lets empty cells change too.
        if (!layer.onlyOver.empty() && layer.onlyOver.find(target) == std::string::npos) continue;
        target = source == ':' ? '.' : source;
      }
    }
  }
  return canvas;
}

Palette mergedPalette(const SpriteBook& book, const PictureRecipe& recipe,
                      std::vector<std::string>& errors) {
  // Palettes merge in recipe order, so a character in a later palette replaces an earlier one's
  // colours; unknown palettes are reported and skipped.
  Palette merged;
  for (const std::string& name : recipe.palettes) {
    const auto found = book.palettes.find(name);
    if (found == book.palettes.end()) {
      errors.push_back(recipe.origin + ": picture " + recipe.name + " uses unknown palette " + name);
      continue;
    }
    for (const auto& [key, entry] : found->second) merged[key] = entry;
  }
  return merged;
}

}  // namespace purrcast::artwork
