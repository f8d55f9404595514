#pragma once
// The text a layout is built from: the runs joined into one valid UTF-8 string, cut to what a
// frame can show, with each run's byte span and the clusters no line may break inside.
// Internal to the text library.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/text_engine.h"

namespace purrcast::ui::text {

// A run of zero-width characters (marks, joiners, format characters) keeps this many: more
// draw nothing a frame can show (marks stacked higher than any widget), yet each costs layout
// time. Unicode's stream-safe text format allows 30 marks in a row.
inline constexpr std::size_t kMaximumInvisibleRun = 32;

struct StyledSpan {
  std::size_t start = 0;  // bytes of PreparedText::text
  std::size_t end = 0;
  std::optional<Font> font;
  std::optional<Color> color;
  std::string symbolName;
};

struct PreparedText {
  std::string text;  // valid UTF-8; ends with an ellipsis when cut
  std::size_t characters = 0;
  std::vector<StyledSpan> spans;
  // Byte ranges no line may break inside: the clusters where Pango would allow a break.
  std::vector<std::pair<std::size_t, std::size_t>> unbreakable;
  bool cut = false;
};

struct TextBound {
  std::size_t characters = 0;  // 0: any number
  std::size_t paragraphs = 0;  // 0: any number
};

// How many characters of the runs are read to keep `shown` of them (and tell whether there was
// more): a kept character may be followed by a run of zero-width characters that is dropped.
std::size_t charactersToRead(std::size_t shown);

// The runs as one text: invalid UTF-8 repaired, long runs of zero-width characters shortened,
// and cut with an ellipsis after `bound.characters` characters or before the paragraph break
// that would start paragraph `bound.paragraphs + 1`. Reads no more than charactersToRead() of
// the runs.
PreparedText prepareText(std::span<const TextRun> runs, TextBound bound);

// The first `characters` characters of a prepared text, then an ellipsis.
PreparedText prefixOf(const PreparedText& prepared, std::size_t characters);

// Copies of the runs holding at most `characters` characters between them (0: all), reading
// no further: what a text cut at that many characters could depend on.
std::vector<TextRun> boundedRuns(std::span<const TextRun> runs, std::size_t characters);

}  // namespace purrcast::ui::text
