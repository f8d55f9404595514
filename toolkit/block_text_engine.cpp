/*
 * Lays out styled text runs without any fonts. glyphsOf splits the runs into one entry per UTF-8
 * character, or one placeholder per symbol run. arrange then wraps those entries at falling scales
 * until they fit the proposal or reach the minimum scale, and truncates if they still do not fit.
 * measure and draw each rebuild the glyphs and the arrangement from the same inputs, so the size
 * measure reports matches the lines draw paints. Every width is a fixed multiple of a glyph's size
 * plus tracking, so results depend only on sizes, options and the proposal.
 */
#include "toolkit/block_text_engine.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace purrcast::ui {
namespace {

constexpr double kAdvance = 0.6;
constexpr double kLineHeight = 1.2;
constexpr const char* kEllipsis = "\xE2\x80\xA6";

// One displayed character, with its run's unscaled size and optional colour. space is set for both
// ' ' and '\n', which wrap treats as break points.
struct Glyph {
  std::string bytes;  // one UTF-8 character
  double size = 17;   // font size before scaling
  bool space = false;
  std::optional<Color> color;
};

// A symbol run becomes a single fixed placeholder glyph whatever its name. A text run is cut at
// UTF-8 lead bytes, and every glyph takes its run's font size or the options' size.
std::vector<Glyph> glyphsOf(std::span<const TextRun> runs, const TextOptions& options) {
  std::vector<Glyph> glyphs;
  for (const auto& run : runs) {
    const double size = run.font ? run.font->size : options.font.size;
    if (!run.symbolName.empty()) {
      glyphs.push_back({"\xE2\x96\xA0", size, false, run.color});
      continue;
    }
    const std::string& text = run.text;
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      // The length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx gives 2,
      // 1110xxxx gives 3 and 11110xxx gives 4. Any other byte counts as 1, so the loop always
      // advances. Example: 0xC3 >> 5 is 6, which gives 2.
      std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
      // A sequence cut short at the end of the string is clamped, so substr never reads past the
      // text.
      length = std::min(length, text.size() - i);
      Glyph glyph{text.substr(i, length), size, text[i] == ' ' || text[i] == '\n', run.color};
      glyphs.push_back(std::move(glyph));
      i += length;
    }
  }
  return glyphs;
}

// A half-open range [begin, end) of indices into the glyph vector, with its scaled width.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;  // exclusive, trailing spaces excluded from width
  double width = 0;
};

// The chosen scale, the line pitch, the distance from a line's top to its baseline, and the widest
// line's width, all in scaled units.
struct Arrangement {
  std::vector<Line> lines;
  double scale = 1;
  bool truncated = false;
  double lineHeight = 0;
  double baseline = 0;
  double width = 0;
};

// Example: a 17-point glyph at scale 1 with no tracking advances 0.6 × 17 = 10.2.
double advance(const Glyph& glyph, double scale, double tracking) { return kAdvance * glyph.size * scale + tracking; }

// Greedy word wrap; returns the lines and whether all text fitted in maxLines.
std::vector<Line> wrap(const std::vector<Glyph>& glyphs, double maxWidth, double scale, double tracking) {
  // Words are runs of non-space glyphs, and each space is its own unit. A space is appended even
  // when it overflows, because only trailing spaces are trimmed afterwards.
  std::vector<Line> lines;
  Line line;
  std::size_t i = 0;
  while (i < glyphs.size()) {
    // A newline ends the current line even when it is empty, so two newlines in a row give a blank
    // line. The next line starts just after the newline.
    if (glyphs[i].bytes == "\n") {
      line.end = i;
      lines.push_back(line);
      line = Line{i + 1, i + 1, 0};
      ++i;
      continue;
    }
    // The next word (or single space).
    std::size_t wordEnd = i;
    double wordWidth = 0;
    if (glyphs[i].space) {
      wordEnd = i + 1;
      wordWidth = advance(glyphs[i], scale, tracking);
    } else {
      while (wordEnd < glyphs.size() && !glyphs[wordEnd].space) wordWidth += advance(glyphs[wordEnd++], scale, tracking);
    }
    const bool lineEmpty = line.end == line.begin;
    // A word that overflows moves to a new line, unless the line is still empty, where moving
    // would gain nothing. The 1e-9 slack stops an exact fit from failing on rounding.
    if (!glyphs[i].space && !lineEmpty && line.width + wordWidth > maxWidth + 1e-9) {
      lines.push_back(line);
      line = Line{i, i, 0};
    }
    // Only a word that alone exceeds maxWidth, on an empty line, is split between characters. Each
    // piece takes at least one glyph, so even a glyph wider than maxWidth is still placed.
    if (!glyphs[i].space && line.end == line.begin && wordWidth > maxWidth + 1e-9) {
      // A word longer than the line breaks between characters.
      for (std::size_t k = i; k < wordEnd; ++k) {
        const double w = advance(glyphs[k], scale, tracking);
        if (line.end > line.begin && line.width + w > maxWidth + 1e-9) {
          lines.push_back(line);
          line = Line{k, k, 0};
        }
        line.end = k + 1;
        line.width += w;
      }
    } else {
      line.end = wordEnd;
      line.width += wordWidth;
    }
    i = wordEnd;
  }
  // Pushes the last partial line. Empty input still yields one empty line, so callers always get
  // at least one line.
  if (line.end > line.begin || lines.empty()) lines.push_back(line);
  // Trailing spaces take no width.
  for (auto& l : lines) {
    // Trailing spaces are trimmed and their advance is subtracted, so alignment and the fit check
    // ignore them. The trimmed glyph still sits before the next line's begin, which measure uses
    // to put a separator back.
    while (l.end > l.begin && glyphs[l.end - 1].space) {
      l.width -= advance(glyphs[l.end - 1], scale, tracking);
      --l.end;
    }
  }
  return lines;
}

// The largest glyph size sets the line height and baseline for every line. With no glyphs, the
// options' font size is used.
double maxGlyphSize(const std::vector<Glyph>& glyphs, const TextOptions& options) {
  double size = glyphs.empty() ? options.font.size : 0;
  for (const auto& glyph : glyphs) size = std::max(size, glyph.size);
  return size;
}

Arrangement arrange(const std::vector<Glyph>& glyphs, const TextOptions& options, Size proposal) {
  const double size = maxGlyphSize(glyphs, options);
  const double minimumScale = std::clamp(options.minimumScaleFactor, 0.01, 1.0);
  Arrangement result;
  for (int step = 0;; ++step) {
    // Whole hundredths, so that shrinking lands on exact scales.
    const double scale = std::max(minimumScale, (100 - step) / 100.0);
    const double lineHeight = kLineHeight * size * scale;
    // A lineLimit of 0 or below means effectively unlimited. A finite height then caps the count
    // by how many line heights fit, never below one. Example: height 40 with size 17 at scale 1
    // gives a lineHeight of 20.4 and floor(1.96) = 1 line.
    int maxLines = options.lineLimit > 0 ? options.lineLimit : 1 << 20;
    if (std::isfinite(proposal.height)) {
      maxLines = std::min(maxLines, std::max(1, static_cast<int>(std::floor(proposal.height / lineHeight + 1e-9))));
    }
    auto lines = wrap(glyphs, proposal.width, scale, options.tracking);
    bool fits = static_cast<int>(lines.size()) <= maxLines;
    // The width test can fail even with few lines, because a single glyph wider than the proposal
    // is still placed on its own line.
    for (const auto& line : lines) fits = fits && line.width <= proposal.width + 1e-9;
    result.scale = scale;
    result.lineHeight = lineHeight;
    result.baseline = size * scale;
    // The last fields written are those of the accepted step. At the minimum scale, text that
    // still does not fit is kept and truncated.
    if (fits || scale <= minimumScale + 1e-9) {
      if (!fits) {
        // Truncate the tail: keep maxLines lines, end the last with an ellipsis that fits.
        result.truncated = true;
        if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<std::size_t>(maxLines));
        Line& last = lines.back();
        const double ellipsis = kAdvance * size * scale + options.tracking;
        // The last kept line also takes the rest of the text's words up to the width.
        last.end = std::max(last.end, last.begin);
        // Drops glyphs from the end of the last kept line until that line plus the ellipsis
        // advance fits. The ellipsis is sized from the largest glyph. If nothing fits, the line
        // keeps no glyphs but still takes the ellipsis width.
        while (last.end > last.begin && last.width + ellipsis > proposal.width + 1e-9) {
          last.width -= advance(glyphs[last.end - 1], scale, options.tracking);
          --last.end;
        }
        last.width += ellipsis;
      }
      result.lines = std::move(lines);
      break;
    }
  }
  // The reported width is that of the widest kept line, including any ellipsis.
  for (const auto& line : result.lines) result.width = std::max(result.width, line.width);
  return result;
}

}  // namespace

// The height is the line count times the line height. The last baseline is the first plus (count −
// 1) line heights. Example: 2 lines at size 17 and scale 1 give a height of 40.8 and baselines at
// 17 and 37.4.
TextMeasurement BlockTextEngine::measure(std::span<const TextRun> runs, const TextOptions& options,
                                         Size proposal) const {
  const auto glyphs = glyphsOf(runs, options);
  const auto arrangement = arrange(glyphs, options, proposal);
  TextMeasurement measurement;
  const auto lineCount = static_cast<double>(arrangement.lines.size());
  measurement.size = {arrangement.width, lineCount * arrangement.lineHeight};
  measurement.firstBaseline = arrangement.baseline;
  measurement.lastBaseline = (lineCount - 1) * arrangement.lineHeight + arrangement.baseline;
  measurement.scale = arrangement.scale;
  measurement.truncated = arrangement.truncated;
  measurement.lineCount = static_cast<int>(arrangement.lines.size());
  // Blocks stand 0.7 of the size tall on the baseline, like the capitals they stand for.
  const double capital = 0.7 * arrangement.baseline;
  measurement.ink = {{0, arrangement.baseline - capital},
                     {arrangement.width, std::max(0.0, measurement.lastBaseline - arrangement.baseline + capital)}};
  for (std::size_t l = 0; l < arrangement.lines.size(); ++l) {
    const auto& line = arrangement.lines[l];
    // Puts back the separator a wrap consumed. If the glyph just before a line's begin is a space
    // or newline, it is written as ' ' or '\n' respectively.
    if (l > 0 && line.begin > 0 && glyphs[line.begin - 1].space) {
      measurement.displayedText += glyphs[line.begin - 1].bytes == "\n" ? "\n" : " ";
    }
    for (std::size_t g = line.begin; g < line.end; ++g) measurement.displayedText += glyphs[g].bytes;
  }
  // The ellipsis marker is appended once, after the last kept line.
  if (arrangement.truncated) measurement.displayedText += kEllipsis;
  return measurement;
}

// Stacks lines down from the frame's top, one lineHeight apart. Each line's x offset comes from
// the alignment and its trimmed width. Every non-space glyph is filled as a rectangle inset 0.1 of
// its advance, 0.8 of it wide and 0.7 of its scaled size tall, standing on the baseline.
void BlockTextEngine::draw(cairo_t* cairo, const Rect& frame, std::span<const TextRun> runs, const TextOptions& options,
                           const Color& color) const {
  const auto glyphs = glyphsOf(runs, options);
  const auto arrangement = arrange(glyphs, options, frame.size);
  double y = frame.minY();
  for (std::size_t l = 0; l < arrangement.lines.size(); ++l) {
    const auto& line = arrangement.lines[l];
    double x = frame.minX();
    if (options.alignment == TextAlignment::center) x += (frame.size.width - line.width) / 2;
    if (options.alignment == TextAlignment::trailing) x += frame.size.width - line.width;
    const bool lastLine = l + 1 == arrangement.lines.size();
    std::vector<const Glyph*> drawn;
    for (std::size_t g = line.begin; g < line.end; ++g) drawn.push_back(&glyphs[g]);
    // The ellipsis is built for every line but appended only to the last line of truncated text.
    // It is told apart by its address and drawn as a flat bar 0.12 of its size tall.
    Glyph ellipsis{kEllipsis, maxGlyphSize(glyphs, options), false, std::nullopt};
    if (lastLine && arrangement.truncated) drawn.push_back(&ellipsis);
    for (const Glyph* glyph : drawn) {
      const double width = advance(*glyph, arrangement.scale, options.tracking);
      if (!glyph->space) {
        // A glyph without its own run colour falls back to the colour passed in.
        const Color c = glyph->color.value_or(color);
        cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.opacity);
        const double glyphSize = glyph->size * arrangement.scale;
        const bool isEllipsis = glyph == &ellipsis;
        const double height = isEllipsis ? glyphSize * 0.12 : glyphSize * 0.7;
        cairo_rectangle(cairo, x + 0.1 * kAdvance * glyphSize, y + arrangement.baseline - height,
                        0.8 * kAdvance * glyphSize, height);
        cairo_fill(cairo);
      }
      x += width;
    }
    y += arrangement.lineHeight;
  }
}

std::shared_ptr<const TextEngine> makeBlockTextEngine() { return std::make_shared<BlockTextEngine>(); }

}  // namespace purrcast::ui
